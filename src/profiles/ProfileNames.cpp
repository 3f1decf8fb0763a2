#include "profiles/ProfileNames.h"

#include "profiles/ProfileFormat.h"
#include "profiles/ProfileText.h"

#include <windows.h>

#include <algorithm>
#include <array>

namespace varnicle {

bool EndsWithIgnoringCase(std::wstring_view name, std::wstring_view ending) {
    return name.size() >= ending.size() && SameIgnoringCase(name.substr(name.size() - ending.size()), ending);
}

std::wstring SaveNameFor(std::wstring_view typed) {
    std::wstring name = typed.empty() ? std::wstring(kDefaultProfileName) : std::wstring(typed);
    if (!EndsWithIgnoringCase(name, kProfileEnding)) name += kProfileEnding;
    return name;
}

std::wstring FileNameOf(std::wstring_view path) {
    const size_t slash = path.rfind(L'\\');
    return std::wstring(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

namespace {

// Longest part of a path the file systems take.
constexpr size_t kPartLimit = 255;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool ForbiddenInFileName(wchar_t c) { return c < 0x20 || std::wstring_view(L"<>:\"|?*").find(c) != std::wstring_view::npos; }

// The names the system takes for devices in every folder, whatever follows
// their first dot (and blanks before it): CON, CON.ini and "CON .ini" alike.
bool IsDeviceName(std::wstring_view part) {
    std::wstring_view base = part.substr(0, part.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.remove_suffix(1);
    static constexpr std::array<std::wstring_view, 6> fixed{L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    if (std::any_of(fixed.begin(), fixed.end(), [&](std::wstring_view device) { return SameIgnoringCase(base, device); }))
        return true;
    if (base.size() != 4) return false;
    const std::wstring_view stem = base.substr(0, 3);
    if (!SameIgnoringCase(stem, L"COM") && !SameIgnoringCase(stem, L"LPT")) return false;
    // COM1 to COM9, and the superscript digits newer systems also take.
    const wchar_t digit = base[3];
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00b9' || digit == L'\u00b2' || digit == L'\u00b3';
}

bool IsAcceptedPart(std::wstring_view part) {
    if (part.empty() || part.size() > kPartLimit) return false;  // empty: "a\\b", a trailing or leading separator
    // ".", ".." and every name the system would cut ("a.", "a ") name another file than typed.
    if (part.back() == L'.' || part.back() == L' ') return false;
    if (std::any_of(part.begin(), part.end(), ForbiddenInFileName)) return false;
    return !IsDeviceName(part);
}

}  // namespace

bool IsProfileNameInFolder(std::wstring_view folder, std::wstring_view name) {
    // The path and its terminating NUL within MAX_PATH: what the system's
    // plain file functions take.
    if (name.empty() || folder.size() + name.size() >= MAX_PATH) return false;
    size_t begin = 0;
    for (;;) {
        const size_t end = std::find_if(name.begin() + static_cast<std::ptrdiff_t>(begin), name.end(), IsSeparator) -
                           name.begin();
        if (!IsAcceptedPart(name.substr(begin, end - begin))) return false;
        // A junction or a symbolic link leads out of the folder: on Windows
        // anyone who may write to a folder may make a junction in it.
        const std::wstring reached = std::wstring(folder) + std::wstring(name.substr(0, end));
        if (const DWORD attributes = GetFileAttributesW(reached.c_str());
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return false;
        if (end == name.size()) return true;
        begin = end + 1;
    }
}

}  // namespace varnicle
