#pragma once
// Texts of any script (service names, descriptions, what a profile stores)
// inside the report's lines, which scripts read a line at a time.
#include <string>
#include <string_view>

namespace varnicle {

// The text with every character that could break or hide a line written as
// a visible escape: CR as \r, LF as \n, TAB as \t, the other C0 controls,
// DEL and the C1 controls as \xNN (two hex digits, upper case), the line and
// paragraph separators as \u2028 and \u2029; a backslash itself as \\, so
// that every escape reads back one way. Everything else is kept.
std::wstring EscapedForLine(std::wstring_view text);

}  // namespace varnicle
