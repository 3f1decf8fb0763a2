#include "profiles/WholeFile.h"

#include "platform/Handles.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileText.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cwchar>
#include <cwctype>

namespace varnicle {
namespace {

constexpr wchar_t kTempPrefix[] = L"~varnicle-save-";
constexpr wchar_t kTempEnding[] = L".tmp";
constexpr size_t kTempDigits = 8;
// The waits before each new try of a refused replace: about a second in all,
// long enough for a scanner's look at a small file, short enough for a save.
constexpr std::array<DWORD, 5> kReplaceRetryWaitsMs{50, 100, 200, 300, 400};

std::int32_t LastError() { return static_cast<std::int32_t>(GetLastError()); }

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring TempName(unsigned number) {
    wchar_t digits[16];
    std::swprintf(digits, 16, L"%08X", number);
    return std::wstring(kTempPrefix) + digits + kTempEnding;
}

// A new file of our pattern in `folder`, opened for writing by us alone.
UniqueFile CreateTemp(const std::wstring& folder, std::wstring& tempPath) {
    static std::atomic<unsigned> counter{0};  // writers on several threads at once
    unsigned number = (GetCurrentProcessId() << 16) ^ static_cast<unsigned>(GetTickCount64()) ^ (++counter << 24);
    for (int attempt = 0; attempt < 100; ++attempt, number += 0x9E3779B9u) {
        tempPath = folder + TempName(number);
        UniqueFile file = AdoptFile(
            CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return nullptr;
}

std::int32_t WriteAndFlush(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return LastError();
        if (written == 0) return ERROR_DISK_FULL;
        bytes.remove_prefix(written);
    }
    return FlushFileBuffers(file) ? 0 : LastError();
}

// Refusals another program's moment may cause. ReplaceFileW's two leave
// both files as they were (no backup file is asked for).
bool MayPassSoon(std::int32_t code) {
    return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_UNABLE_TO_REMOVE_REPLACED ||
           code == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

// The replace, tried again while its refusal may be another program's
// moment; the old file stays as it is between the tries.
std::int32_t ReplaceRetrying(const FileReplacer& replace, const std::wstring& from, const std::wstring& to) {
    std::int32_t rc = replace(from, to);
    for (const DWORD waitMs : kReplaceRetryWaitsMs) {
        if (!MayPassSoon(rc)) break;
        Sleep(waitMs);
        rc = replace(from, to);
    }
    return rc;
}

// The bytes in a temporary file beside `path`, flushed, then put in place
// by `move`; on failure the temporary file is gone.
std::int32_t WriteThroughTemp(const std::wstring& path, std::string_view bytes, const FileReplacer& move) {
    std::wstring tempPath;
    std::int32_t rc = 0;
    {
        const UniqueFile temp = CreateTemp(FolderOf(path), tempPath);
        if (!temp) return LastError();
        rc = WriteAndFlush(temp.get(), bytes);
    }
    if (rc == 0) rc = move(tempPath, path);
    if (rc != 0) DeleteFileW(tempPath.c_str());
    return rc;
}

}  // namespace

std::int32_t ReplaceInPlace(const std::wstring& from, const std::wstring& to) {
    // A folder in the way is no file to carry over: the move refuses it.
    if (const DWORD attributes = GetFileAttributesW(to.c_str());
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        // Whether the old file may go now (a reader holding it without
        // allowing its deletion says no): asked first, so that a refusal
        // leaves nothing behind, whatever the system's replace would leave
        // (Wine's leaves the temporary name it moved the old file to).
        if (const UniqueFile probe = AdoptFile(CreateFileW(to.c_str(), DELETE,
                                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            !probe && GetLastError() != ERROR_FILE_NOT_FOUND)
            return LastError();
        // What cannot be carried over (an access list this user may not
        // write) does not stop the replace: the new file then keeps its own.
        if (ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                         REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr))
            return 0;
        // Gone since it was looked at: a move puts the new one there.
        if (const std::int32_t rc = LastError(); rc != ERROR_FILE_NOT_FOUND) return rc;
    }
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : LastError();
}

std::int32_t WriteWholeFile(const std::wstring& path, std::string_view bytes, const FileReplacer& replace) {
    // A read-only file is not replaced: Windows refuses to, and a save that
    // deleted the old file first was refused too. Wine would replace it.
    if (const DWORD attributes = GetFileAttributesW(path.c_str());
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return ERROR_ACCESS_DENIED;
    return WriteThroughTemp(path, bytes, [&](const std::wstring& from, const std::wstring& to) {
        return ReplaceRetrying(replace, from, to);
    });
}

std::int32_t WriteNewFile(const std::wstring& path, std::string_view bytes) {
    // Looked at first only to spare the writing: the move decides.
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return ERROR_ALREADY_EXISTS;
    const std::int32_t rc = WriteThroughTemp(path, bytes, [](const std::wstring& from, const std::wstring& to) {
        return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : LastError();
    });
    return rc == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : rc;
}

bool IsSaveTempFileName(std::wstring_view name) {
    const std::wstring_view prefix = kTempPrefix, ending = kTempEnding;
    if (name.size() != prefix.size() + kTempDigits + ending.size()) return false;
    if (!SameIgnoringCase(name.substr(0, prefix.size()), prefix) || !EndsWithIgnoringCase(name, ending))
        return false;
    const std::wstring_view digits = name.substr(prefix.size(), kTempDigits);
    for (const wchar_t c : digits)
        if (!std::iswxdigit(c)) return false;
    return true;
}

std::int32_t RemoveLeftoverTempFiles(const std::wstring& folder) {
    WIN32_FIND_DATAW data{};
    const UniqueFind find = AdoptFind(FindFirstFileExW((folder + kTempPrefix + L"*").c_str(), FindExInfoBasic,
                                                       &data, FindExSearchNameMatch, nullptr, 0));
    if (!find) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_NO_MORE_FILES
                   ? 0
                   : static_cast<std::int32_t>(error);
    }
    std::int32_t first = 0;
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !IsSaveTempFileName(data.cFileName)) continue;
        if (!DeleteFileW((folder + data.cFileName).c_str()) && first == 0) first = LastError();
    } while (FindNextFileW(find.get(), &data));
    return first;
}

}  // namespace varnicle
