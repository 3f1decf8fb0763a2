#include "profiles/ProfileEncoding.h"

#include "platform/CodePages.h"
#include "profiles/ProfileText.h"

#include <string_view>

namespace varnicle {
namespace {

bool StartsWith(const std::string& bytes, std::string_view mark) {
    return bytes.size() >= mark.size() && std::string_view(bytes).substr(0, mark.size()) == mark;
}

// UTF-16 code units from byte pairs behind the mark; an odd last byte is no
// character.
std::wstring Utf16(const std::string& bytes, bool bigEndian) {
    std::wstring text((bytes.size() - 2) / 2, L'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 + 2 * i]);
        const auto second = static_cast<unsigned char>(bytes[3 + 2 * i]);
        text[i] = static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    return text;
}

}  // namespace

ProfileFileText ProfileTextOfFile(std::string fileBytes) {
    if (StartsWith(fileBytes, "\xEF\xBB\xBF"))
        return {ToProfileBytes(FromCodePage(std::string_view(fileBytes).substr(3), kUtf8CodePage)), true};
    if (StartsWith(fileBytes, "\xFF\xFE")) return {ToProfileBytes(Utf16(fileBytes, false)), true};
    if (StartsWith(fileBytes, "\xFE\xFF")) return {ToProfileBytes(Utf16(fileBytes, true)), true};
    return {std::move(fileBytes), false};
}

}  // namespace varnicle
