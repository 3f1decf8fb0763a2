// Undo points in a real folder: listed newest first, pruned to the newest
// few, and no other file touched.
#include "profiles/UndoPoints.h"
#include "support/TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <variant>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

// Taken at 2024-03-dd hh:00:00 before applying `applied`.
std::wstring PointAt(int day, int hour, const wchar_t* applied) {
    return UndoPointName(LocalTime{2024, 3, day, hour, 0, 0}, applied);
}

std::vector<std::wstring> IniNamesIn(const std::wstring& folder) {
    std::vector<std::wstring> names = ListProfileFiles(folder, L".ini").names;
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(UndoPoints, ListedNewestFirstAndPrunedToTheNewest) {
    const TempFolder folder;
    // Written in an order that is neither by time nor by name; two share a time.
    const std::vector<std::wstring> points = {
        PointAt(5, 9, L"b"),  PointAt(1, 0, L"a"),  PointAt(12, 23, L"x"), PointAt(5, 9, L"a"),
        PointAt(3, 7, L"c"),  PointAt(10, 1, L"d"), PointAt(2, 2, L"e"),   PointAt(11, 5, L"f"),
        PointAt(4, 4, L"g"),  PointAt(6, 6, L"h"),  PointAt(7, 7, L"i"),   PointAt(8, 8, L"j"),
        PointAt(9, 9, L"k"),
    };
    for (const auto& name : points) WriteFileBytes(folder.Path() + name, "[S]\r\n");
    const std::vector<std::wstring> others = {
        L"Work.ini", L"撤销点.ini", L"撤销点 2024-03-01 00000 (应用 short).ini", L"撤销点 2024-13-01 000000 x.ini",
    };
    for (const auto& name : others) WriteFileBytes(folder.Path() + name, "[S]\r\n");
    WriteFileBytes(folder.Path() + PointAt(31, 23, L"not a profile") + L".txt", "");

    const std::vector<std::wstring> newestFirst = {
        PointAt(12, 23, L"x"), PointAt(11, 5, L"f"), PointAt(10, 1, L"d"), PointAt(9, 9, L"k"), PointAt(8, 8, L"j"),
        PointAt(7, 7, L"i"),   PointAt(6, 6, L"h"),  PointAt(5, 9, L"b"),  PointAt(5, 9, L"a"), PointAt(4, 4, L"g"),
        PointAt(3, 7, L"c"),   PointAt(2, 2, L"e"),  PointAt(1, 0, L"a"),
    };
    const ProfileListing listing = ListUndoPoints(folder.Path());
    EXPECT_EQ(listing.error, 0);
    EXPECT_EQ(listing.names, newestFirst);

    for (const size_t keep : {size_t{13}, size_t{10}, size_t{8}, size_t{0}}) {
        SCOPED_TRACE(keep);
        ASSERT_EQ(PruneUndoPoints(folder.Path(), keep), 0);
        std::vector<std::wstring> expected(newestFirst.begin(), newestFirst.begin() + static_cast<std::ptrdiff_t>(keep));
        expected.insert(expected.end(), others.begin(), others.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(IniNamesIn(folder.Path()), expected);
    }
    EXPECT_TRUE(FileExists(folder.Path() + PointAt(31, 23, L"not a profile") + L".txt"));
}

TEST(UndoPoints, AMissingFolderHasNoneAndPrunesNothing) {
    const TempFolder folder;
    EXPECT_TRUE(ListUndoPoints(folder.Path() + L"missing\\").names.empty());
    EXPECT_EQ(PruneUndoPoints(folder.Path() + L"missing\\"), ERROR_PATH_NOT_FOUND);
}

// Applies within one second each keep a point of their own, however many
// run at once; no point is ever replaced.
TEST(UndoPoints, CreatedExclusivelyWhenManyApplyAtOnce) {
    const TempFolder folder;
    const LocalTime at{2024, 3, 5, 7, 8, 9};
    // One point of that second was there before.
    WriteFileBytes(folder.Path() + UndoPointName(at, L"a.ini"), "old");
    constexpr int kApplies = 8;
    std::vector<std::variant<std::wstring, std::int32_t>> made(kApplies);
    {
        std::vector<std::thread> applies;
        for (int i = 0; i < kApplies; ++i)
            applies.emplace_back([&, i] {
                made[static_cast<size_t>(i)] = CreateUndoPoint(folder.Path(), at, L"a.ini", "point " + std::to_string(i));
            });
        for (std::thread& apply : applies) apply.join();
    }
    std::vector<std::wstring> names;
    for (int i = 0; i < kApplies; ++i) {
        const auto* name = std::get_if<std::wstring>(&made[static_cast<size_t>(i)]);
        ASSERT_NE(name, nullptr) << "apply " << i << " failed: " << std::get<std::int32_t>(made[static_cast<size_t>(i)]);
        EXPECT_EQ(ReadFileBytes(folder.Path() + *name), "point " + std::to_string(i)) << "each point holds its own";
        names.push_back(*name);
    }
    std::vector<std::wstring> expected;
    for (int copy = 2; copy <= kApplies + 1; ++copy) expected.push_back(UndoPointName(at, L"a.ini", copy));
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(ReadFileBytes(folder.Path() + UndoPointName(at, L"a.ini")), "old");
    EXPECT_EQ(ListProfileFiles(folder.Path(), L"").names.size(), size_t{kApplies + 1}) << "no temporary file is left";

    // Newest first: the later copies of a second before the earlier ones.
    const std::vector<std::wstring> listed = ListUndoPoints(folder.Path()).names;
    ASSERT_EQ(listed.size(), size_t{kApplies + 1});
    for (int i = 0; i <= kApplies; ++i)
        EXPECT_EQ(listed[static_cast<size_t>(i)], UndoPointName(at, L"a.ini", kApplies + 1 - i));
}

TEST(UndoPoints, AFolderThatCannotTakeOneSaysWhy) {
    const TempFolder folder;
    const auto made = CreateUndoPoint(folder.Path() + L"missing\\", {2024, 3, 5, 7, 8, 9}, L"a.ini", "x");
    ASSERT_TRUE(std::holds_alternative<std::int32_t>(made));
    EXPECT_EQ(std::get<std::int32_t>(made), ERROR_PATH_NOT_FOUND);
}
