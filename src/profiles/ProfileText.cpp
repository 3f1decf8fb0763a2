#include "profiles/ProfileText.h"

#include "platform/CodePages.h"

#include <windows.h>

#include <algorithm>

namespace varnicle {

std::string ToProfileBytes(std::wstring_view text) { return ToCodePage(text, kProfileCodePage); }

std::wstring FromProfileBytes(std::string_view bytes) { return FromCodePage(bytes, kProfileCodePage); }

std::string OneLineProfileBytes(std::wstring_view text) {
    std::string bytes = ToProfileBytes(text);
    std::replace_if(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return bytes;
}

std::wstring AsStoredInProfile(std::wstring_view text) { return FromProfileBytes(ToProfileBytes(text)); }

bool SameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

std::wstring ToLower(std::wstring_view text) {
    if (text.empty()) return {};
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
