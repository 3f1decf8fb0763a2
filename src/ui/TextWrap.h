#pragma once
// Long texts broken into lines for places that do not break them well
// themselves (a tooltip, a text box that scrolls sideways): East Asian text
// has no blanks to break at, and the controls' own breaking looks for them.
#include <string>
#include <string_view>
#include <vector>

namespace varnicle::ui {

// The text in lines of at most `columns` columns, a wide (East Asian)
// character counting two: broken at blanks where a line has one, else
// between two characters, a word longer than a line anywhere. Punctuation
// that closes a phrase ("，", "。", ")") stays at the end of the line before,
// even a column or two beyond. The text's own line breaks are kept, tabs
// become blanks, other control characters go, and blanks around the text and
// at the ends of lines are dropped. With `maxLines` > 0 a longer text ends
// after that many lines, the last one ending in "…".
std::vector<std::wstring> WrapLines(std::wstring_view text, int columns, int maxLines = 0);

// The same lines joined by CR LF.
std::wstring WrapText(std::wstring_view text, int columns, int maxLines = 0);

// Columns a text takes: two for a wide character, one for any other.
int TextColumns(std::wstring_view text);

}  // namespace varnicle::ui
