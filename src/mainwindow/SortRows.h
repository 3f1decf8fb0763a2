#pragma once
// The table's sort: rows of six texts ordered by one column, compared by
// their lower-cased texts code unit by code unit (no locale collation).
#include <array>
#include <string>
#include <vector>

namespace varnicle {

using TableRow = std::array<std::wstring, 6>;

// Shell's method with halving gaps, each gap passed over until a pass makes
// no swap. Not stable, but the same input always gives the same order.
void SortRowsAscending(std::vector<TableRow>& rows, int column);

}  // namespace varnicle
