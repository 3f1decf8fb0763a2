#include "profiles/ProfileEncoding.h"

#include "platform/CodePages.h"
#include "profiles/ProfileText.h"

#include <algorithm>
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

bool IsAscii(std::string_view bytes) {
    return std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

bool IsUtf8Text(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continuation = [&](size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the second byte's range, tighter after some leads
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;   // overlong
            if (lead == 0xED) high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;   // overlong
            if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
        } else {
            return false;  // a continuation byte alone, an overlong lead, or no lead at all
        }
        if (i + 1 >= text.size() || byte(i + 1) < low || byte(i + 1) > high) return false;
        for (size_t k = 2; k < length; ++k)
            if (!continuation(i + k)) return false;
        i += length;
    }
    return true;
}

bool IsCodePage936Text(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c <= 0x80) continue;  // ASCII, and the euro sign
        if (c == 0xFF || i + 1 == text.size()) return false;
        const auto second = static_cast<unsigned char>(text[++i]);
        if (second < 0x40 || second == 0x7F || second == 0xFF) return false;
    }
    return true;
}

ProfileFileText ProfileTextOfFile(std::string fileBytes) {
    constexpr auto utf8 = ProfileCharset::Utf8;
    if (StartsWith(fileBytes, kUtf8Mark)) {
        std::string text = fileBytes.substr(3);
        if (IsUtf8Text(text)) return {std::move(text), utf8, false};
        // What stands for no character reads as U+FFFD, as the platform's reader has it.
        return {Utf8Of(FromCodePage(text, kUtf8CodePage)), utf8, true};
    }
    if (StartsWith(fileBytes, "\xFF\xFE")) return {Utf8Of(Utf16(fileBytes, false)), utf8, true};
    if (StartsWith(fileBytes, "\xFE\xFF")) return {Utf8Of(Utf16(fileBytes, true)), utf8, true};
    // Plain ASCII reads the same either way: it stays as it is.
    if (IsAscii(fileBytes)) return {std::move(fileBytes)};
    if (IsUtf8Text(fileBytes)) return {std::move(fileBytes), utf8, true};
    if (IsCodePage936Text(fileBytes)) return {std::move(fileBytes)};
    return {std::string(), ProfileCharset::CodePage936, false, false};
}

}  // namespace varnicle
