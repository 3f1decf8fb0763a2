#pragma once
// The profile folder on disk: listing, looking up, deleting, creating.
// Failures come back as system error codes.
#include "profiles/FolderSecurity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnicle {

struct ProfileListing {
    std::vector<std::wstring> names;  // bare names, in the order of the listing
    std::int32_t error = 0;           // ERROR_PATH_NOT_FOUND when the folder is missing, ERROR_DIRECTORY when a file has its name
};

// The files (not folders) directly inside `folder` (ending in a backslash)
// whose names end in `ending` without regard to case. Names found before a
// failure are kept.
ProfileListing ListProfileFiles(const std::wstring& folder, const std::wstring& ending);

// The name of the file at `path` as the file system spells it, or nullopt
// when there is none. Wildcards are not expanded: a name holding one names
// no file.
std::optional<std::wstring> LookUpFile(const std::wstring& path);

// The system's own normalisation of `path` (GetFullPathNameW), so that
// every spelling of one file meets; empty on failure.
std::wstring FullPathOf(const std::wstring& path);

// Whether two paths, once the system has normalised them, name one file
// (compared without regard to case).
bool SameFullPath(const std::wstring& a, const std::wstring& b);

// Whether a regular file (not a folder) exists at `path` in any spelling
// the system takes for it: "..", a trailing dot or blank, a short 8.3 name,
// another case. Wildcards name no file.
bool FileExistsAt(const std::wstring& path);

// 0 when the file at `path` can be opened and read; otherwise the system
// error code (not found, path not found, an invalid name, no access, in use).
std::int32_t ProfileReadError(const std::wstring& path);

std::int32_t DeleteProfileFile(const std::wstring& path);
// Makes the folder (no trailing backslash) with its own access list, not
// its parent's: only administrators may change what it holds
// (ProtectedFolderAccessList).
std::int32_t CreateProfileFolder(const std::wstring& folder, FolderSecurity& security = SystemFolderSecurity());

}  // namespace varnicle
