// Sorting the table by a column: a left click on a header (off its dragged
// edge) sorts by it, ascending then descending; a right press cycles it
// through ascending, descending and the manager's own order (a reload). The
// sorted header shows an arrow; the marked service stays marked.
#include "mainwindow/ServiceTable.h"
#include "mainwindow/SortRows.h"
#include "ui/RedrawScope.h"

#include <algorithm>
#include <unordered_map>

namespace varnicle {
namespace {

constexpr wchar_t kAscending[] = L"Sorted Asc";
constexpr wchar_t kDescending[] = L"Sorted Dsc";

struct SortState {
    const wchar_t* tag;
    const wchar_t* tip;
    bool italic;
    const wchar_t* arrow;  // after the header's caption
};

constexpr SortState kUnsorted{L"", L"单击排序 (右键: 升序, 降序, 原顺序)", false, L""};
constexpr SortState kSortedAscending{kAscending, L"排序 升序", true, L" ▲"};
constexpr SortState kSortedDescending{kDescending, L"排序 降序", true, L" ▼"};

// The state a right press moves a header to.
SortState NextState(const std::wstring& tag) {
    if (tag == kAscending) return kSortedDescending;
    if (tag == kDescending) return kUnsorted;
    return kSortedAscending;
}

// The state a left click moves a header to: descending after ascending, else ascending.
SortState NextClickState(const std::wstring& tag) {
    return tag == kAscending ? kSortedDescending : kSortedAscending;
}

void ShowState(ui::Label& header, size_t column, const SortState& state) {
    if (const std::wstring caption = ServiceTable::HeaderCaption(column) + state.arrow; header.Text() != caption)
        header.SetText(caption);
    header.SetTag(state.tag);
    header.SetToolTipText(state.tip);
    ui::FontSpec font = header.Font();
    font.italic = state.italic;
    if (!(font == header.Font())) header.SetFont(font);
}

}  // namespace

void ServiceTable::ClearSortMarks() {
    for (size_t i = 0; i < Label1.size(); ++i) ShowState(Label1[i], i, kUnsorted);
}

void ServiceTable::Refill(const std::function<bool(ServiceRecordSink&)>& fill, RefillOrder order) {
    const auto sorted = std::find_if(Label1.begin(), Label1.end(), [](const ui::Label& header) {
        return header.Tag() == kAscending || header.Tag() == kDescending;
    });
    if (order == RefillOrder::Manager || sorted == Label1.end()) {
        RefillInManagerOrder(fill);
        return;
    }
    const SortState state = sorted->Tag() == kAscending ? kSortedAscending : kSortedDescending;
    RefillInManagerOrder(fill);
    ShowState(*sorted, static_cast<size_t>(sorted - Label1.begin()), state);
    SortColumns(static_cast<int>(sorted - Label1.begin()));
}

void ServiceTable::Label1_MouseDown(int index, int button, float x) {
    const auto pressed = static_cast<size_t>(index);
    ui::Label& header = Label1[pressed];
    SortState next = kUnsorted;
    if (button == 2) {
        next = NextState(header.Tag());
    } else if (button == 1 && !InDragEdge(header, x)) {
        next = NextClickState(header.Tag());
    } else {
        return;  // the left button on the edge drags it
    }
    ShowState(header, pressed, next);
    for (size_t i = 0; i < Label1.size(); ++i) {
        if (i != pressed) ShowState(Label1[i], i, kUnsorted);
    }
    SortColumns(index);
}

void ServiceTable::SortColumns(int column) {
    const std::wstring& tag = Label1[static_cast<size_t>(column)].Tag();
    if (tag != kAscending && tag != kDescending) {
        // Back to the manager's own order.
        if (ReloadRequested) ReloadRequested();
        return;
    }
    // The marked service stays marked wherever the sort puts it (a mark
    // of every row, Ctrl+A's, is not kept).
    const std::vector<std::wstring> marked = allMarked_ ? std::vector<std::wstring>{} : MarkAnchor(LastIndex());
    const int count = List1[0].ListCount();
    std::vector<TableRow> rows(static_cast<size_t>(count));
    for (size_t c = 0; c < 6; ++c) {
        for (int r = 0; r < count; ++r) rows[static_cast<size_t>(r)][c] = List1[c].List(r);
    }
    SortRowsAscending(rows, column);

    if (tag == kDescending) std::reverse(rows.begin(), rows.end());  // exactly the ascending order upside down

    // One repaint of each list at the end instead of one per added row. The
    // lists are filled one after the other (a list box adds faster in a run);
    // nothing runs in between, so no handler sees them unequal.
    ui::RedrawScope quiet(List1);
    ++rewrites_;
    for (size_t c = 0; c < 6; ++c) {
        List1[c].Clear();
        for (const TableRow& row : rows) List1[c].AddItem(row[c]);
    }
    // The records follow their rows: a service's name is its own.
    std::unordered_map<std::wstring, std::vector<size_t>> byName;
    for (size_t i = records_.size(); i-- > 0;) byName[records_[i].name].push_back(i);
    std::vector<ServiceRecord> sorted;
    sorted.reserve(records_.size());
    for (const TableRow& row : rows) {
        std::vector<size_t>& places = byName[row[kNameColumn]];
        if (places.empty()) continue;  // the rows and the records are one table: never
        sorted.push_back(std::move(records_[places.back()]));
        places.pop_back();
    }
    records_ = std::move(sorted);
    allMarked_ = false;
    MarkFirstOf(marked);
}

}  // namespace varnicle
