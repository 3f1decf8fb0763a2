// The table's sort on its own: rows stay whole, keys compare lower-cased by
// code unit, and the same input always comes out in the same order.
#include "mainwindow/SortRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace varnicle;

namespace {

TableRow Row(const std::wstring& key, int id) {
    TableRow row;
    for (size_t c = 0; c < 6; ++c) row[c] = std::to_wstring(id) + L"/" + std::to_wstring(c);
    row[2] = key;
    return row;
}

std::vector<std::wstring> Keys(const std::vector<TableRow>& rows) {
    std::vector<std::wstring> keys;
    for (const auto& row : rows) keys.push_back(row[2]);
    return keys;
}

TEST(SortRows, KeysCompareLowerCasedByCodeUnit) {
    struct Case {
        std::vector<std::wstring> input;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {{}, {}},
        {{L"b"}, {L"b"}},
        {{L"b", L"a"}, {L"a", L"b"}},
        // Upper case sorts with lower case, not before it.
        {{L"b", L"C", L"a"}, {L"a", L"b", L"C"}},
        // By code unit: b (0x62) before ä (0xE4) before 中 (0x4E2D); no locale collation.
        {{L"中", L"ä", L"b", L"_"}, {L"_", L"b", L"ä", L"中"}},
        {{L"ab", L"a", L"a "}, {L"a", L"a ", L"ab"}},
    };
    for (const auto& c : cases) {
        std::vector<TableRow> rows;
        for (size_t i = 0; i < c.input.size(); ++i) rows.push_back(Row(c.input[i], static_cast<int>(i)));
        SortRowsAscending(rows, 2);
        EXPECT_EQ(Keys(rows), c.expected);
    }
}

TEST(SortRows, EqualKeysComeOutInTheOrderTheHalvingGapsGive) {
    // Worked by hand: gaps 3, 1 over ids 0..6 with keys b a b a c a b. Gap 3
    // swaps rows 0/3 and 2/5 (b>a) in one pass; gap 1 then bubbles the rest.
    // A stable sort would give a:1,3,5 b:0,2,6 c:4 — this one does not.
    const std::wstring keys[] = {L"b", L"a", L"B", L"a", L"c", L"A", L"b"};
    std::vector<TableRow> rows;
    for (int i = 0; i < 7; ++i) rows.push_back(Row(keys[i], i));
    SortRowsAscending(rows, 2);
    std::vector<std::wstring> ids;
    for (const auto& row : rows) ids.push_back(row[0]);
    const std::vector<std::wstring> expected{L"3/0", L"1/0", L"5/0", L"0/0", L"2/0", L"6/0", L"4/0"};
    EXPECT_EQ(ids, expected);
}

TEST(SortRows, RowsMoveWholeAndEqualKeysComeOutTheSameEveryTime) {
    std::mt19937 random(7);
    std::vector<TableRow> rows;
    const wchar_t* states[] = {L"运行  ", L"停止  ", L"Paused", L"paused"};
    for (int i = 0; i < 500; ++i) rows.push_back(Row(states[random() % 4], i));
    auto first = rows;
    auto second = rows;
    SortRowsAscending(first, 2);
    SortRowsAscending(second, 2);
    EXPECT_EQ(first, second);

    // A permutation of whole rows, ordered by the lowered key.
    auto byId = first;
    std::sort(byId.begin(), byId.end(), [](const TableRow& a, const TableRow& b) { return a[0] < b[0]; });
    auto original = rows;
    std::sort(original.begin(), original.end(), [](const TableRow& a, const TableRow& b) { return a[0] < b[0]; });
    EXPECT_EQ(byId, original);
    const auto lowered = [](std::wstring s) {
        for (auto& ch : s) ch = (ch >= L'A' && ch <= L'Z') ? static_cast<wchar_t>(ch + 32) : ch;
        return s;
    };
    for (size_t i = 1; i < first.size(); ++i) EXPECT_LE(lowered(first[i - 1][2]), lowered(first[i][2])) << i;
}

}  // namespace
