/*
 * Turns a text into one visible line, a wchar_t at a time, replacing control characters, line
 * separators and the backslash with escapes.
 */
#include "profiles/LineEscapes.h"

#include <cwchar>

namespace varnicle {

std::wstring EscapedForLine(std::wstring_view text) {
    std::wstring line;
    line.reserve(text.size());
    for (const wchar_t c : text) {
        switch (c) {
        case L'\\':
            line += L"\\\\";
            break;
        case L'\r':
            line += L"\\r";
            break;
        case L'\n':
            line += L"\\n";
            break;
        case L'\t':
            line += L"\\t";
            break;
        case 0x2028:
            line += L"\\u2028";
            break;
        case 0x2029:
            line += L"\\u2029";
            break;
        default:
            if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
                // Room for four characters and the terminator: nothing here exceeds 0x9F, so two
                // digits are enough, and 0x1B comes out as \x1B.
                wchar_t escape[8];
                std::swprintf(escape, 8, L"\\x%02X", static_cast<unsigned>(c));
                line += escape;
            } else {
                line += c;
            }
        }
    }
    return line;
}

}  // namespace varnicle
