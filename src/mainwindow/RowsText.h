#pragma once
// Rows of the table as text that pastes into a spreadsheet as a table: the
// six cells of a row separated by tabs, each without its trailing padding,
// every row ending in CR LF; and as a CSV file's text.
#include "service/SvcRowSink.h"

#include <string>
#include <vector>

namespace varnicle {

std::wstring RowsAsText(const std::vector<SvcRow>& rows);

// The same rows as comma-separated values (RFC 4180): each cell without its
// padding, quoted where it holds a comma, a quote or a line break (its
// quotes doubled), CR LF lines.
std::wstring RowsAsCsv(const std::vector<SvcRow>& rows);

}  // namespace varnicle
