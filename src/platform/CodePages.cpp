#include "platform/CodePages.h"

#include <windows.h>

namespace varnicle {
namespace {

// Conversions sized by the platform first; a conversion it refuses gives
// nothing rather than a text of zeros.
std::optional<std::wstring> Widened(std::string_view bytes, unsigned codePage, DWORD flags) {
    if (bytes.empty()) return std::wstring();
    const int size = static_cast<int>(bytes.size());
    const int chars = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (chars <= 0) return std::nullopt;
    std::wstring text(static_cast<size_t>(chars), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), size, text.data(), chars);
    return text;
}

}  // namespace

std::string ToCodePage(std::wstring_view text, unsigned codePage) {
    if (text.empty()) return {};
    // The UTF pages take no replacement character: the platform refuses one.
    const char* const replacement = codePage == CP_UTF8 || codePage == CP_UTF7 ? nullptr : "?";
    const int size = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, replacement, nullptr);
    if (bytes <= 0) return {};
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), size, out.data(), bytes, replacement, nullptr);
    return out;
}

std::wstring FromCodePage(std::string_view bytes, unsigned codePage) {
    return Widened(bytes, codePage, 0).value_or(std::wstring());
}

std::optional<std::wstring> FromCodePageIfValid(std::string_view bytes, unsigned codePage) {
    return Widened(bytes, codePage, MB_ERR_INVALID_CHARS);
}

}  // namespace varnicle
