#include "profiles/ProfileText.h"

#include "platform/CodePages.h"

#include <windows.h>

#include <algorithm>

namespace varnicle {
namespace {

// ASCII reads the same in code page 936 and in UTF-16, and folds its case
// alone: most service names and many values are ASCII, and a profile of
// thousands of sections is converted name by name.
template <class Text>
bool IsAsciiText(const Text& text) {
    return std::all_of(text.begin(), text.end(), [](auto c) { return static_cast<unsigned>(c) < 0x80; });
}

}  // namespace

std::string ToProfileBytes(std::wstring_view text) {
    if (IsAsciiText(text)) return std::string(text.begin(), text.end());
    return ToCodePage(text, kProfileCodePage);
}

std::wstring FromProfileBytes(std::string_view bytes) {
    if (IsAsciiText(bytes)) return std::wstring(bytes.begin(), bytes.end());
    return FromCodePage(bytes, kProfileCodePage);
}

std::wstring OneLineProfileText(std::wstring_view text) {
    std::wstring line(text);
    std::replace_if(line.begin(), line.end(), [](wchar_t c) { return c == L'\r' || c == L'\n'; }, L' ');
    return line;
}

std::optional<std::string> ExactProfileBytes(std::wstring_view text, ProfileCharset charset) {
    if (IsAsciiText(text)) return std::string(text.begin(), text.end());
    const unsigned codePage = charset == ProfileCharset::Utf8 ? kUtf8CodePage : kProfileCodePage;
    const int size = static_cast<int>(text.size());
    // The UTF pages take neither the best-fit flag nor a flag for a default used.
    const DWORD flags = charset == ProfileCharset::Utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    // The sizing says whether a character had to be replaced.
    const int length = WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr,
                                           charset == ProfileCharset::Utf8 ? nullptr : &usedDefault);
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), size, bytes.data(), length, nullptr, nullptr);
    // What no flag reports: a stand-in that reads back as another character
    // (a lone surrogate becomes U+FFFD in UTF-8).
    if (FromCodePage(bytes, codePage) != text) return std::nullopt;
    return bytes;
}

std::wstring ProfileTextOf(std::string_view bytes, ProfileCharset charset) {
    if (charset == ProfileCharset::CodePage936) return FromProfileBytes(bytes);
    if (IsAsciiText(bytes)) return std::wstring(bytes.begin(), bytes.end());
    return FromCodePage(bytes, kUtf8CodePage);
}

std::wstring AsStoredInProfile(std::wstring_view text) { return FromProfileBytes(ToProfileBytes(text)); }

bool SameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

std::wstring ToLower(std::wstring_view text) {
    if (IsAsciiText(text)) {
        std::wstring lower(text.size(), L'\0');
        std::transform(text.begin(), text.end(), lower.begin(),
                       [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; });
        return lower;
    }
    const int size = static_cast<int>(text.size());
    const int chars = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, text.data(), size, nullptr, 0,
                                    nullptr, nullptr, 0);
    std::wstring out(static_cast<size_t>(chars), L'\0');
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, text.data(), size, out.data(), chars, nullptr, nullptr,
                  0);
    return out;
}

std::wstring_view WithoutTrailingBlanks(std::wstring_view text) {
    while (!text.empty() && text.back() == L' ') text.remove_suffix(1);
    return text;
}

}  // namespace varnicle
