/*
 * Writes text as a double-quoted YAML scalar on a single line. YamlQuoted walks the UTF-16 units
 * once and copies, escapes or replaces each; AnsibleLiteral adds a tag where the text could be
 * taken for a template.
 */
#include "profiles/YamlText.h"

#include <cwchar>

namespace varnicle {
namespace {

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::wstring Escape(const wchar_t* form, unsigned code) {
    wchar_t text[16];
    std::swprintf(text, 16, form, code);
    return text;
}

}  // namespace

std::wstring YamlQuoted(std::wstring_view text) {
    std::wstring quoted = L"\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // A valid pair is copied whole, and `++i` skips its second half, which the next branch
        // would otherwise replace as a lone one.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            quoted += c;
            quoted += text[++i];
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            // A lone surrogate is no character, so this loses the original unit.
            quoted += L'\uFFFD';
        } else if (c == L'"' || c == L'\\') {
            quoted += L'\\';
            quoted += c;
        } else if (c == L'\t') {
            quoted += L"\\t";
        } else if (c == L'\n') {
            quoted += L"\\n";
        } else if (c == L'\r') {
            quoted += L"\\r";
        } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            // C0 and C1 controls are not allowed raw (and U+0085 would be a
            // line break).
            quoted += Escape(L"\\x%02X", c);
        } else if (c == 0x2028 || c == 0x2029 || c == 0xFEFF || c == 0xFFFE || c == 0xFFFF) {
            // Line and paragraph separators break lines; the rest are no
            // printable characters.
            quoted += Escape(L"\\u%04X", c);
        } else {
            quoted += c;
        }
    }
    return quoted + L"\"";
}

// Ansible expands templates even inside quotes; `!unsafe` stops that. `a{{b` becomes `!unsafe
// "a{{b"`.
std::wstring AnsibleLiteral(std::wstring_view text) {
    for (const wchar_t* opening : {L"{{", L"{%", L"{#"})
        if (text.find(opening) != std::wstring_view::npos) return L"!unsafe " + YamlQuoted(text);
    return YamlQuoted(text);
}

}  // namespace varnicle
