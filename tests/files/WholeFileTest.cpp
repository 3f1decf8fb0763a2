// Whole-file saves: the new file takes the old one's place in one step, a
// failure leaves the old file byte for byte and no temporary file behind,
// and leftovers of killed saves are found by their pattern alone.
#include "profiles/WholeFile.h"
#include "support/TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

// The names in a folder (files and folders), sorted.
std::vector<std::wstring> NamesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

const std::string kOld = "[S]\r\nold=1\r\n";
const std::string kNew = "[Ruxel Profile Data 0.1.4]\r\nnew=2\r\n";

}  // namespace

TEST(WholeFile, ReplacesTheFileAndLeavesNothingElse) {
    const TempFolder folder;
    const std::wstring path = folder.Path() + L"a.ini";
    ASSERT_EQ(WriteWholeFile(path, kNew), 0);  // no file before
    EXPECT_EQ(ReadFileBytes(path), kNew);
    WriteFileBytes(path, kOld + std::string(100000, 'x'));  // a longer old file is not left at the end
    ASSERT_EQ(WriteWholeFile(path, kNew), 0);
    EXPECT_EQ(ReadFileBytes(path), kNew);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::wstring>{L"a.ini"});
    ASSERT_EQ(WriteWholeFile(path, ""), 0);
    EXPECT_EQ(ReadFileBytes(path), "");
}

// Each failure: the old file keeps its bytes, and the folder holds exactly
// what it held before.
TEST(WholeFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    struct Case {
        const char* name;
        // Prepares the target and returns what undoes the preparation.
        std::function<std::function<void()>(const std::wstring& path)> prepare;
    };
    const Case cases[] = {
        {"target open elsewhere without share-delete",
         [](const std::wstring& path) -> std::function<void()> {
             HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
             EXPECT_NE(held, INVALID_HANDLE_VALUE);
             return [held] { CloseHandle(held); };
         }},
        {"target read-only",
         [](const std::wstring& path) -> std::function<void()> {
             EXPECT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
             return [path] { SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        const std::wstring path = folder.Path() + L"a.ini";
        WriteFileBytes(path, kOld);
        const std::vector<std::wstring> before = NamesIn(folder.Path());
        const auto undo = c.prepare(path);
        EXPECT_NE(WriteWholeFile(path, kNew), 0);
        EXPECT_EQ(NamesIn(folder.Path()), before);
        undo();
        EXPECT_EQ(ReadFileBytes(path), kOld);
    }
}

// A new file never takes the place of one that is there.
TEST(WholeFile, ANewFileReplacesNothing) {
    const TempFolder folder;
    const std::wstring path = folder.Path() + L"a.ini";
    ASSERT_EQ(WriteNewFile(path, kNew), 0);
    EXPECT_EQ(ReadFileBytes(path), kNew);
    EXPECT_EQ(WriteNewFile(path, kOld), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(ReadFileBytes(path), kNew);
    ASSERT_TRUE(CreateDirectoryW((folder.Path() + L"e.ini").c_str(), nullptr));
    EXPECT_EQ(WriteNewFile(folder.Path() + L"e.ini", kNew), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(NamesIn(folder.Path()), (std::vector<std::wstring>{L"a.ini", L"e.ini"}));
    EXPECT_EQ(WriteNewFile(folder.Path() + L"missing\\a.ini", kNew), ERROR_PATH_NOT_FOUND);
}

TEST(WholeFile, NoFolderOrAFolderInTheWayFailsWithItsCode) {
    const TempFolder folder;
    EXPECT_EQ(WriteWholeFile(folder.Path() + L"missing\\a.ini", kNew), ERROR_PATH_NOT_FOUND);
    ASSERT_TRUE(CreateDirectoryW((folder.Path() + L"e.ini").c_str(), nullptr));
    EXPECT_NE(WriteWholeFile(folder.Path() + L"e.ini", kNew), 0);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::wstring>{L"e.ini"});
}

TEST(WholeFile, LeftoversOfKilledSavesAreRemovedAndNothingElse) {
    const TempFolder folder;
    const std::wstring leftovers[] = {L"~varnicle-save-0000ABCD.tmp", L"~VARNICLE-SAVE-1234abcd.TMP"};
    const std::wstring kept[] = {
        L"a.ini", L"~varnicle-save-0000ABCD.ini", L"~varnicle-save-0000ABC.tmp", L"~varnicle-save-0000ABCG.tmp",
        L"~other.tmp", L"varnicle-save-0000ABCD.tmp", L"~varnicle-save-0000ABCD.tmp.ini",
    };
    for (const auto& name : leftovers) WriteFileBytes(folder.Path() + name, "half a save");
    for (const auto& name : kept) WriteFileBytes(folder.Path() + name, kOld);
    ASSERT_TRUE(CreateDirectoryW((folder.Path() + L"~varnicle-save-00000000.tmp").c_str(), nullptr));

    EXPECT_EQ(RemoveLeftoverTempFiles(folder.Path()), 0);
    std::vector<std::wstring> expected(std::begin(kept), std::end(kept));
    expected.push_back(L"~varnicle-save-00000000.tmp");  // a folder is no leftover
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesIn(folder.Path()), expected);
    for (const auto& name : kept) EXPECT_EQ(ReadFileBytes(folder.Path() + name), kOld);
    EXPECT_EQ(RemoveLeftoverTempFiles(folder.Path() + L"missing\\"), 0);
}

// The names a write creates in its folder, as the file system reports them.
std::vector<std::wstring> NamesCreatedWhile(const std::wstring& folder, const std::function<void()>& action) {
    std::vector<std::wstring> created;
    HANDLE directory = CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (directory == INVALID_HANDLE_VALUE) return created;
    alignas(DWORD) char buffer[16384];
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ReadDirectoryChangesW(directory, buffer, sizeof buffer, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME, nullptr,
                          &overlapped, nullptr);
    action();
    DWORD bytes = 0;
    if (WaitForSingleObject(overlapped.hEvent, 5000) == WAIT_OBJECT_0 &&
        GetOverlappedResult(directory, &overlapped, &bytes, FALSE) && bytes > 0) {
        for (size_t at = 0;;) {
            const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer + at);
            if (info->Action == FILE_ACTION_ADDED || info->Action == FILE_ACTION_RENAMED_OLD_NAME)
                created.emplace_back(info->FileName, info->FileNameLength / sizeof(wchar_t));
            if (info->NextEntryOffset == 0) break;
            at += info->NextEntryOffset;
        }
    } else {
        CancelIo(directory);
    }
    CloseHandle(overlapped.hEvent);
    CloseHandle(directory);
    return created;
}

// The temporary file a write makes is one the start-up clean-up would
// remove, and never a name the profile list would show.
TEST(WholeFile, ItsTemporaryFileHasThePatternTheCleanUpLooksFor) {
    const TempFolder folder;
    const std::wstring path = folder.Path() + L"a.ini";
    WriteFileBytes(path, kOld);
    const auto created = NamesCreatedWhile(folder.Path(), [&] { ASSERT_EQ(WriteWholeFile(path, kNew), 0); });
    ASSERT_FALSE(created.empty()) << "no change notification";
    EXPECT_TRUE(IsSaveTempFileName(created.front())) << testing::PrintToString(created.front());
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::wstring>{L"a.ini"});
}

// A replace refused for a moment (a scanner holding the new file, a reader
// the old one) is tried again; between the tries the old profile is whole,
// and in the end there is one whole profile and no temporary file.
TEST(WholeFile, AReplaceRefusedForAMomentIsTriedAgain) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> refusals;  // the port's answers before it lets the real replace run
        std::int32_t expected;
        size_t calls;
    };
    const Case cases[] = {
        {"refused twice while in use, then done", {ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION}, 0, 3},
        {"refused once for access, then done", {ERROR_ACCESS_DENIED}, 0, 2},
        {"in use throughout: reported", std::vector<std::int32_t>(20, ERROR_SHARING_VIOLATION), ERROR_SHARING_VIOLATION,
         6},
        {"another failure: reported at once", {ERROR_INVALID_PARAMETER}, ERROR_INVALID_PARAMETER, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder folder;
        const std::wstring path = folder.Path() + L"a.ini";
        WriteFileBytes(path, kOld);
        size_t calls = 0;
        const auto replace = [&](const std::wstring& from, const std::wstring& to) -> std::int32_t {
            EXPECT_EQ(ReadFileBytes(path), kOld) << "the old profile is whole between the tries";
            EXPECT_EQ(ReadFileBytes(from), kNew) << "the new one is written whole before";
            if (calls++ < c.refusals.size()) return c.refusals[calls - 1];
            return ReplaceInPlace(from, to);
        };
        EXPECT_EQ(WriteWholeFile(path, kNew, replace), c.expected);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(ReadFileBytes(path), c.expected == 0 ? kNew : kOld);
        EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::wstring>{L"a.ini"});
    }
}

// The same on the real file system: the old profile held open without
// share-delete by another program for a moment.
TEST(WholeFile, ASaveWaitsOutAReaderThatHoldsTheOldFileForAMoment) {
    const TempFolder folder;
    const std::wstring path = folder.Path() + L"a.ini";
    WriteFileBytes(path, kOld);
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread reader([held] {
        Sleep(250);
        CloseHandle(held);
    });
    const std::int32_t rc = WriteWholeFile(path, kNew);
    reader.join();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadFileBytes(path), kNew);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::wstring>{L"a.ini"});
}

// A profile replaced keeps what was set on the old file: its attributes
// (hidden, archived) and its creation time go over to the new one, which
// ReplaceFileW carries over and a plain move would drop. (Its access list
// goes over the same way.) Wine's ReplaceFileW carries none of it over, and
// makes access lists up from the Unix mode: this runs on Windows only.
TEST(WholeFile, TheReplacedFileKeepsTheOldOnesAttributesAndCreationTime) {
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        GTEST_SKIP() << "Wine's ReplaceFileW keeps neither attributes nor times";
    const TempFolder folder;
    const std::wstring path = folder.Path() + L"a.ini";
    WriteFileBytes(path, kOld);
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    // A creation time no new file has: the first of January 2001.
    const FILETIME created{0xC89DC000u, 0x01C07385u};
    {
        HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(SetFileTime(file, &created, nullptr, nullptr));
        CloseHandle(file);
    }
    ASSERT_EQ(WriteWholeFile(path, kNew), 0);
    EXPECT_EQ(ReadFileBytes(path), kNew);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
    EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN, 0u) << std::hex << data.dwFileAttributes;
    EXPECT_EQ(CompareFileTime(&data.ftCreationTime, &created), 0)
        << data.ftCreationTime.dwHighDateTime << " " << data.ftCreationTime.dwLowDateTime;
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::wstring>{L"a.ini"});
}
