/*
 * Builds a shell word in one pass over UTF-16 text, switching between single-quoted stretches,
 * escaped quotes and printf substitutions. Whether a single quote is open is the only state
 * carried along; each branch sets it before appending.
 */
#include "profiles/ShellWord.h"

#include <cwchar>

namespace varnicle {
namespace {

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool UnseenInALine(wchar_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0xFEFF || c == 0xFFFE ||
           c == 0xFFFF;
}

// printf's octal escapes of the character's UTF-8 bytes (all of these
// characters are in the basic plane).
std::wstring OctalUtf8(wchar_t c) {
    const unsigned code = c;
    // Three bytes suffice for one UTF-16 unit. U+0085 takes the middle branch: 0xC2 0x85, written
    // \302\205.
    unsigned bytes[3];
    size_t count = 0;
    if (code < 0x80) {
        bytes[count++] = code;
    } else if (code < 0x800) {
        bytes[count++] = 0xC0 | (code >> 6);
        bytes[count++] = 0x80 | (code & 0x3F);
    } else {
        bytes[count++] = 0xE0 | (code >> 12);
        bytes[count++] = 0x80 | ((code >> 6) & 0x3F);
        bytes[count++] = 0x80 | (code & 0x3F);
    }
    std::wstring octal;
    for (size_t i = 0; i < count; ++i) {
        wchar_t text[8];
        // Padded to three digits, the most an octal escape takes, so a digit after it cannot be
        // read as part of it.
        std::swprintf(text, 8, L"\\%03o", bytes[i]);
        octal += text;
    }
    return octal;
}

}  // namespace

std::wstring PosixShellWord(std::wstring_view text) {
    std::wstring word;
    bool quoted = false;  // inside single quotes
    const auto quote = [&](bool inside) {
        // A quote mark is written only on a change, so neighbouring plain characters share one
        // pair: it's becomes 'it'\''s'.
        if (quoted != inside) word += L'\'';
        quoted = inside;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            quote(true);
            word += c;
            word += text[++i];
            continue;
        }
        if (IsHighSurrogate(c) || IsLowSurrogate(c)) c = L'\uFFFD';
        if (c == L'\'') {
            quote(false);
            word += L"\\'";
        } else if (UnseenInALine(c)) {
            // One command substitution for the whole run of them.
            quote(false);
            word += L"\"$(printf '";
            // Stops one past the run; the step back below makes up for the outer loop's own
            // increment.
            for (; i < text.size() && UnseenInALine(text[i]); ++i) word += OctalUtf8(text[i]);
            --i;
            word += L"')\"";
        } else {
            quote(true);
            word += c;
        }
    }
    quote(false);
    // Without the empty quotes an empty text would vanish from the command line instead of being
    // an argument.
    return word.empty() ? L"''" : word;
}

}  // namespace varnicle
