/*
 * Orders the table's rows by sorting row numbers against lower-cased keys, then moves each row
 * once into its final place.
 */
#include "mainwindow/SortRows.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

namespace varnicle {
namespace {

std::wstring Lowered(std::wstring text) {
    if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace

void SortRowsAscending(std::vector<TableRow>& rows, int column) {
    const size_t count = rows.size();
    if (count < 2) return;
    // Keys are lowered once; the passes move row numbers, not texts.
    std::vector<std::wstring> keys(count);
    for (size_t i = 0; i < count; ++i) keys[i] = Lowered(rows[i][static_cast<size_t>(column)]);
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});

    const size_t last = count - 1;
    // Ten rows give last = 9 and the gaps 4, 2, 1; two rows give 0 here, which is raised to 1.
    size_t gap = last / 2;
    if (gap == 0) gap = 1;
    for (;;) {
        bool swapped = true;
        while (swapped) {
            swapped = false;
            for (size_t i = 0; i + gap <= last; ++i) {
                // Strictly greater: swapping equal keys as well would set swapped on every pass,
                // and the loop would never end.
                if (keys[order[i]] > keys[order[i + gap]]) {
                    std::swap(order[i], order[i + gap]);
                    swapped = true;
                }
            }
        }
        if (gap == 1) break;
        gap /= 2;
    }

    std::vector<TableRow> sorted;
    sorted.reserve(count);
    // The swaps keep each row number in order exactly once, so no row is moved from twice.
    std::transform(order.begin(), order.end(), std::back_inserter(sorted),
                   [&rows](size_t index) { return std::move(rows[index]); });
    rows = std::move(sorted);
}

}  // namespace varnicle
