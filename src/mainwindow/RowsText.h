#pragma once
// Rows of the table as text that pastes into a spreadsheet as a table: the
// six cells of a row separated by tabs, each without its trailing padding,
// every row ending in CR LF; and as a CSV file's text.
#include "service/SvcRowSink.h"

#include <string>
#include <vector>

namespace varnicle {

// One row is one line: a tab or a line break inside a cell (CR, LF, CR LF,
// and the other characters a reader may break a line at: VT, FF, U+0085,
// U+2028, U+2029) becomes a blank, so that no cell moves into its
// neighbour's column or row.
std::wstring RowsAsText(const std::vector<SvcRow>& rows);

// The same rows as comma-separated values (RFC 4180): each cell without its
// padding, quoted where it holds a comma, a quote or a line break (its
// quotes doubled), CR LF lines. A cell a spreadsheet would take for a
// formula (beginning with = + - @, a tab or a CR) gets a leading apostrophe,
// which spreadsheets read as "text follows" and do not show.
std::wstring RowsAsCsv(const std::vector<SvcRow>& rows);

}  // namespace varnicle
