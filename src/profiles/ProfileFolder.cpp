/*
 * Wraps the system's file calls for the profile folder and hands failures back as error codes,
 * empty values or false. Listing and lookup go through one find helper, while comparing paths and
 * testing for a file first normalise the path with FullPathOf. Whether a profile can be read is
 * settled by parsing it whole.
 */
#include "profiles/ProfileFolder.h"

#include "platform/Handles.h"
#include "profiles/IniFile.h"
#include "profiles/ProfileNames.h"

#include <windows.h>


namespace varnicle {
namespace {

UniqueFind FindFirst(const std::wstring& pattern, WIN32_FIND_DATAW& data) {
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    return AdoptFind(find);
}

bool IsFolder(const WIN32_FIND_DATAW& data) { return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

std::int32_t LastError() { return static_cast<std::int32_t>(GetLastError()); }

}  // namespace

ProfileListing ListProfileFiles(const std::wstring& folder, const std::wstring& ending) {
    ProfileListing listing;
    WIN32_FIND_DATAW data{};
    const UniqueFind find = FindFirst(folder + L"*", data);
    if (!find) {
        // Kept before FileExistsAt runs, since its own system calls can overwrite the thread's
        // last error.
        DWORD error = GetLastError();
        // A file where the folder should be: nothing to create, and the box says what is in the way.
        if (folder.size() > 1 && FileExistsAt(folder.substr(0, folder.size() - 1)))
            error = ERROR_DIRECTORY;
        // These two codes mean that nothing matched, so the listing is empty without an error.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES) listing.error = static_cast<std::int32_t>(error);
        return listing;
    }
    do {
        if (!IsFolder(data) && EndsWithIgnoringCase(data.cFileName, ending)) listing.names.emplace_back(data.cFileName);
    } while (FindNextFileW(find.get(), &data));
    // The loop ends on any failure of FindNextFileW; only ERROR_NO_MORE_FILES marks a complete
    // listing.
    if (GetLastError() != ERROR_NO_MORE_FILES) listing.error = LastError();
    return listing;
}

std::optional<std::wstring> LookUpFile(const std::wstring& path) {
    // Only the last part of the path is checked, as the find call would expand a wildcard there
    // and return some other file's name.
    if (FileNameOf(path).find_first_of(L"*?") != std::wstring::npos) return std::nullopt;
    WIN32_FIND_DATAW data{};
    const UniqueFind find = FindFirst(path, data);
    if (!find || IsFolder(data)) return std::nullopt;
    return std::wstring(data.cFileName);
}

std::wstring FullPathOf(const std::wstring& path) {
    // Asked with no buffer, the call returns the size including the terminator; the second call
    // returns the length without it. For C:\a that is 5, then 4, so a length of `size` or more
    // means the path no longer fitted.
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return {};
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return {};
    full.resize(length);
    return full;
}

bool SameFullPath(const std::wstring& a, const std::wstring& b) {
    const std::wstring fullA = FullPathOf(a);
    const std::wstring fullB = FullPathOf(b);
    // Two paths that both fail to normalise would compare equal as empty strings, so an empty
    // first one is refused; an empty second one cannot match a non-empty first.
    return !fullA.empty() &&
           CompareStringOrdinal(fullA.c_str(), static_cast<int>(fullA.size()), fullB.c_str(),
                                static_cast<int>(fullB.size()), TRUE) == CSTR_EQUAL;
}

bool FileExistsAt(const std::wstring& path) {
    if (path.find_first_of(L"*?") != std::wstring::npos) return false;
    const std::wstring full = FullPathOf(path);
    if (full.empty()) return false;
    const DWORD attributes = GetFileAttributesW(full.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::int32_t ProfileReadError(const std::wstring& path) {
    // Read as a reader reads it: opened is not yet read (a range another
    // program has locked, or a device that fails, shows only on reading).
    IniDocument document;
    return ReadProfileDocument(path, document);
}

std::int32_t DeleteProfileFile(const std::wstring& path) { return DeleteFileW(path.c_str()) ? 0 : LastError(); }

std::int32_t CreateProfileFolder(const std::wstring& folder, FolderSecurity& security) {
    // The access list is built around the SID that `security` reports, so a substitute passed in
    // governs both the list and the creation.
    return security.CreateFolder(folder, ProtectedFolderAccessList(security.NonAdministratorSid()));
}

}  // namespace varnicle
