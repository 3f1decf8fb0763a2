// Undo points in a real folder with their records in the real registry:
// listed newest first, trusted only with the bytes the program wrote,
// pruned to the newest few by their records, no other file touched, and
// named so that their own command line takes them and pastes safely.
#include "profiles/ProfileFolder.h"
#include "profiles/ProfileNames.h"
#include "profiles/Sha256.h"
#include "profiles/UndoPoints.h"
#include "support/ScratchUndoRecords.h"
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


}  // namespace

TEST(UndoPoints, ListedNewestFirstByTheirNames) {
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

    EXPECT_TRUE(FileExists(folder.Path() + PointAt(31, 23, L"not a profile") + L".txt"));
}

// Retention goes by the records alone: files named like points with dates
// in the future, a point changed since it was written and files of another
// folder are never deleted; the newest recorded points stay.
TEST(UndoPoints, PrunedByTheirRecordsNeverByTheirNames) {
    const TempFolder folder, elsewhere;
    ScratchUndoRecords scratch;
    UndoRecords& records = scratch.Records();
    std::vector<std::wstring> recorded;  // oldest first
    for (int i = 0; i < 13; ++i) {
        // Names whose dates run against the order in which they were written.
        const std::wstring name = PointAt(28 - i, 0, L"p");
        const std::string bytes = "[S]\r\n; point " + std::to_string(i) + "\r\n";
        WriteFileBytes(folder.Path() + name, bytes);
        ASSERT_EQ(records.Put({FullPathOf(folder.Path() + name), *Sha256Hex(bytes), 1000u + static_cast<unsigned>(i)}), 0);
        recorded.push_back(name);
    }
    // Planted: named as points of the far future, recorded nowhere.
    std::vector<std::wstring> planted;
    for (int i = 0; i < 10; ++i) {
        planted.push_back(UndoPointName(LocalTime{2099, 1, 1 + i, 0, 0, 0}, L"fleet.ini"));
        WriteFileBytes(folder.Path() + planted.back(), "[S]\r\n");
    }
    // The oldest recorded point was changed by hand since: no longer the program's.
    WriteFileBytes(folder.Path() + recorded[0], "[S]\r\n; edited\r\n");
    // A record whose file is gone, and another folder's point.
    ASSERT_EQ(records.Put({FullPathOf(folder.Path() + L"gone.ini"), std::string(64, 'a'), 5000}), 0);
    const std::wstring other = elsewhere.Path() + PointAt(1, 1, L"other");
    WriteFileBytes(other, "[S]\r\n");
    ASSERT_EQ(records.Put({FullPathOf(other), *Sha256Hex("[S]\r\n"), 1}), 0);

    ASSERT_EQ(PruneUndoPoints(folder.Path(), records, 10), 0);

    for (const std::wstring& name : planted) EXPECT_TRUE(FileExists(folder.Path() + name)) << "planted file deleted";
    EXPECT_TRUE(FileExists(folder.Path() + recorded[0])) << "a changed point is not the program's to delete";
    EXPECT_FALSE(records.Get(FullPathOf(folder.Path() + recorded[0]))) << "its record goes";
    for (int i = 1; i <= 2; ++i) EXPECT_FALSE(FileExists(folder.Path() + recorded[static_cast<size_t>(i)])) << i;
    for (int i = 3; i < 13; ++i) {
        EXPECT_TRUE(FileExists(folder.Path() + recorded[static_cast<size_t>(i)])) << i;
        EXPECT_TRUE(records.Get(FullPathOf(folder.Path() + recorded[static_cast<size_t>(i)]))) << i;
    }
    EXPECT_FALSE(records.Get(FullPathOf(folder.Path() + L"gone.ini")));
    EXPECT_TRUE(FileExists(other));
    EXPECT_TRUE(records.Get(FullPathOf(other))) << "another folder keeps its own";

    // The point just made is spared even when its record is the oldest.
    ASSERT_EQ(PruneUndoPoints(folder.Path(), records, 1, recorded[3]), 0);
    EXPECT_TRUE(FileExists(folder.Path() + recorded[3]));
    EXPECT_FALSE(FileExists(folder.Path() + recorded[12]));
}

TEST(UndoPoints, AMissingFolderHasNoneAndPrunesNothing) {
    const TempFolder folder;
    ScratchUndoRecords scratch;
    EXPECT_TRUE(ListUndoPoints(folder.Path() + L"missing\\").names.empty());
    EXPECT_EQ(PruneUndoPoints(folder.Path() + L"missing\\", scratch.Records()), 0);
}

// Applies within one second each keep a point of their own, however many
// run at once; no point is ever replaced.
TEST(UndoPoints, CreatedExclusivelyWhenManyApplyAtOnce) {
    const TempFolder folder;
    const LocalTime at{2024, 3, 5, 7, 8, 9};
    // One point of that second was there before.
    WriteFileBytes(folder.Path() + UndoPointName(at, L"a.ini"), "old");
    ScratchUndoRecords scratch;
    constexpr int kApplies = 8;
    std::vector<std::variant<MadeUndoPoint, std::int32_t>> made(kApplies);
    {
        std::vector<std::thread> applies;
        for (int i = 0; i < kApplies; ++i)
            applies.emplace_back([&, i] {
                made[static_cast<size_t>(i)] =
                    CreateUndoPoint(folder.Path(), at, L"a.ini", "point " + std::to_string(i), scratch.Records());
            });
        for (std::thread& apply : applies) apply.join();
    }
    std::vector<std::wstring> names;
    for (int i = 0; i < kApplies; ++i) {
        const auto* point = std::get_if<MadeUndoPoint>(&made[static_cast<size_t>(i)]);
        ASSERT_NE(point, nullptr) << "apply " << i << " failed: " << std::get<std::int32_t>(made[static_cast<size_t>(i)]);
        EXPECT_EQ(point->recordError, 0);
        const std::string bytes = "point " + std::to_string(i);
        EXPECT_EQ(ReadFileBytes(folder.Path() + point->name), bytes) << "each point holds its own";
        EXPECT_EQ(TrustOfUndoPoint(folder.Path() + point->name, bytes, scratch.Records()), UndoPointTrust::Recorded);
        names.push_back(point->name);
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
    ScratchUndoRecords scratch;
    const auto made = CreateUndoPoint(folder.Path() + L"missing\\", {2024, 3, 5, 7, 8, 9}, L"a.ini", "x", scratch.Records());
    ASSERT_TRUE(std::holds_alternative<std::int32_t>(made));
    EXPECT_EQ(std::get<std::int32_t>(made), ERROR_PATH_NOT_FOUND);
}

// Only the bytes the program wrote, at the path it wrote them to, are
// trusted: a name, a copy or an edit is not.
TEST(UndoPoints, TrustedOnlyAsRecorded) {
    const TempFolder folder;
    ScratchUndoRecords scratch, otherStore;
    const std::string bytes = "[Ruxel Profile Data 0.1.4]\r\n[RpcSs]\r\n启动状态=自动  \r\n";
    const auto made = CreateUndoPoint(folder.Path(), {2024, 3, 5, 7, 8, 9}, L"fleet.ini", bytes, scratch.Records());
    ASSERT_TRUE(std::holds_alternative<MadeUndoPoint>(made));
    const std::wstring path = folder.Path() + std::get<MadeUndoPoint>(made).name;
    const std::wstring copy = folder.Path() + UndoPointName({2099, 1, 1, 0, 0, 0}, L"fleet.ini");
    WriteFileBytes(copy, bytes);
    struct Case {
        const char* what;
        std::wstring path;
        std::string bytes;
        const UndoRecords& records;
        UndoPointTrust trust;
    };
    const Case cases[] = {
        {"as written", path, bytes, scratch.Records(), UndoPointTrust::Recorded},
        {"another spelling of its path", folder.Path() + L".\\" + std::get<MadeUndoPoint>(made).name, bytes,
         scratch.Records(), UndoPointTrust::Recorded},
        {"one byte changed", path, bytes + " ", scratch.Records(), UndoPointTrust::NotRecorded},
        {"its bytes under another point's name", copy, bytes, scratch.Records(), UndoPointTrust::NotRecorded},
        {"a store that never recorded it", path, bytes, otherStore.Records(), UndoPointTrust::NotRecorded},
        {"an ordinary profile", folder.Path() + L"fleet.ini", bytes, scratch.Records(), UndoPointTrust::Profile},
    };
    for (const Case& c : cases) EXPECT_EQ(TrustOfUndoPoint(c.path, c.bytes, c.records), c.trust) << c.what;
}

// A point's name is short enough that its own command takes it, however
// long the profile's.
TEST(UndoPoints, NamedWithinTheNameLimit) {
    const LocalTime at{2024, 3, 5, 7, 8, 9};
    const TempFolder folder;
    ScratchUndoRecords scratch;
    // The longest name the folder takes: its point's name must be cut to fit.
    const std::wstring longName = std::wstring(MAX_PATH - 1 - folder.Path().size() - 4, L'n') + L".ini";
    ASSERT_TRUE(IsProfileNameInFolder(folder.Path(), longName));
    for (int applies = 0; applies < 3; ++applies) {  // copies of one second are longer still
        const auto made = CreateUndoPoint(folder.Path(), at, longName, "[S]\r\n", scratch.Records());
        ASSERT_TRUE(std::holds_alternative<MadeUndoPoint>(made)) << std::get<std::int32_t>(made);
        const std::wstring& name = std::get<MadeUndoPoint>(made).name;
        EXPECT_TRUE(IsProfileNameInFolder(folder.Path(), name)) << name.size();
        EXPECT_EQ(folder.Path().size() + name.size(), size_t{MAX_PATH - 1}) << "the profile's part cut, no more";
    }
}
