#pragma once
// Rows of the table as text that pastes into a spreadsheet as a table: the
// six cells of a row separated by tabs, each without its trailing padding,
// every row ending in CR LF.
#include "service/SvcRowSink.h"

#include <string>
#include <vector>

namespace varnicle {

std::wstring RowsAsText(const std::vector<SvcRow>& rows);

}  // namespace varnicle
