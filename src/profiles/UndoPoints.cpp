#include "profiles/UndoPoints.h"

#include "profiles/ProfileFormat.h"
#include "profiles/ProfileNames.h"
#include "profiles/WholeFile.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

namespace varnicle {
namespace {

constexpr std::wstring_view kPrefix = L"撤销点 ";
constexpr std::wstring_view kMiddle = L" (应用 ";
constexpr std::wstring_view kEnding = L").ini";
constexpr size_t kStampLength = 17;  // YYYY-MM-DD HHMMSS
// Keeps the whole name well inside the file system's 255 characters.
constexpr size_t kNameLimit = 200;

bool AllowedInFileName(wchar_t c) { return c >= 0x20 && std::wstring_view(L"\\/:*?\"<>|").find(c) == std::wstring_view::npos; }

// Applies of one profile within one second that keep a point each; beyond
// them something is wrong, and the apply is refused rather than a point replaced.
constexpr int kCopiesPerSecond = 1000;

// The copy an undo point's name says: N of "... (应用 NAME) (N).ini", else 1.
int CopyOf(std::wstring_view name) {
    name.remove_suffix(kEnding.size() - 1);  // ".ini"
    if (!name.ends_with(L")")) return 1;
    name.remove_suffix(1);
    int copy = 0, scale = 1;
    size_t digits = 0;
    for (; digits < 4 && !name.empty() && name.back() >= L'0' && name.back() <= L'9'; ++digits) {
        copy += (name.back() - L'0') * scale;
        scale *= 10;
        name.remove_suffix(1);
    }
    return digits > 0 && name.ends_with(L") (") ? copy : 1;
}

// The time part of an undo point's name: digits where digits belong.
bool IsStamp(std::wstring_view stamp) {
    constexpr std::wstring_view shape = L"0000-00-00 000000";
    if (stamp.size() != shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        const bool digit = stamp[i] >= L'0' && stamp[i] <= L'9';
        if (shape[i] == L'0' ? !digit : stamp[i] != shape[i]) return false;
    }
    return true;
}

// The profile an undo point's apply undoes: the name inside an undo point's
// own name, without a copy's " (N)" (an undo of an undo is named after the
// profile first applied, once); any other file name as it is.
std::wstring OriginalProfile(std::wstring fileName) {
    while (IsUndoPointName(fileName)) {
        const int copy = CopyOf(fileName);
        std::wstring inner = fileName.substr(kPrefix.size() + kStampLength + kMiddle.size());
        inner.resize(inner.size() - kEnding.size());
        if (copy > 1) inner.resize(inner.size() - (std::to_wstring(copy).size() + 3));  // ") (N"
        fileName = inner + L".ini";
    }
    return fileName;
}

}  // namespace

std::wstring UndoPointName(const LocalTime& at, std::wstring_view appliedProfile, int copy) {
    const size_t slash = appliedProfile.find_last_of(L"\\/");
    const std::wstring original =
        OriginalProfile(std::wstring(slash == std::wstring_view::npos ? appliedProfile : appliedProfile.substr(slash + 1)));
    std::wstring_view name = original;
    if (EndsWithIgnoringCase(name, kProfileEnding)) name.remove_suffix(std::wstring_view(kProfileEnding).size());
    std::wstring kept;
    for (const wchar_t c : name)
        if (AllowedInFileName(c) && kept.size() < kNameLimit) kept += c;
    wchar_t stamp[32];
    std::swprintf(stamp, 32, L"%04d-%02d-%02d %02d%02d%02d", at.year, at.month, at.day, at.hour, at.minute,
                  at.second);
    const std::wstring copyPart = copy > 1 ? L") (" + std::to_wstring(copy) : std::wstring();
    return std::wstring(kPrefix) + stamp + std::wstring(kMiddle) + kept + copyPart + std::wstring(kEnding);
}

std::variant<std::wstring, std::int32_t> CreateUndoPoint(const std::wstring& folder, const LocalTime& at,
                                                         std::wstring_view appliedProfile, std::string_view bytes) {
    for (int copy = 1; copy <= kCopiesPerSecond; ++copy) {
        std::wstring name = UndoPointName(at, appliedProfile, copy);
        const std::int32_t rc = WriteNewFile(folder + name, bytes);
        if (rc == 0) return name;
        if (rc != ERROR_ALREADY_EXISTS) return rc;
    }
    return static_cast<std::int32_t>(ERROR_ALREADY_EXISTS);
}

bool IsUndoPointName(std::wstring_view name) {
    const size_t fixed = kPrefix.size() + kStampLength + kMiddle.size() + kEnding.size();
    return name.size() >= fixed && name.substr(0, kPrefix.size()) == kPrefix &&
           IsStamp(name.substr(kPrefix.size(), kStampLength)) &&
           name.substr(kPrefix.size() + kStampLength, kMiddle.size()) == kMiddle &&
           EndsWithIgnoringCase(name, kEnding);
}

ProfileListing ListUndoPoints(const std::wstring& folder) {
    ProfileListing listing = ListProfileFiles(folder, kProfileEnding);
    std::erase_if(listing.names, [](const std::wstring& name) { return !IsUndoPointName(name); });
    std::sort(listing.names.begin(), listing.names.end(), [](const std::wstring& a, const std::wstring& b) {
        const std::wstring_view stampA = std::wstring_view(a).substr(kPrefix.size(), kStampLength);
        const std::wstring_view stampB = std::wstring_view(b).substr(kPrefix.size(), kStampLength);
        if (stampA != stampB) return stampA > stampB;
        if (const int copyA = CopyOf(a), copyB = CopyOf(b); copyA != copyB) return copyA > copyB;
        return a > b;
    });
    return listing;
}

std::int32_t PruneUndoPoints(const std::wstring& folder, size_t keep, const std::wstring& spare) {
    ProfileListing listing = ListUndoPoints(folder);
    // A listing cut short by a failure may miss newer points: delete nothing.
    if (listing.error != 0) return listing.error;
    // The spared point counts among the kept ones, first.
    if (const auto at = std::find(listing.names.begin(), listing.names.end(), spare);
        !spare.empty() && at != listing.names.end())
        std::rotate(listing.names.begin(), at, at + 1);
    std::int32_t first = 0;
    for (size_t i = keep; i < listing.names.size(); ++i)
        if (const std::int32_t rc = DeleteProfileFile(folder + listing.names[i]); rc != 0 && first == 0) first = rc;
    return first;
}

}  // namespace varnicle
