#pragma once
// The profile folder on disk: listing, looking up, deleting, creating.
// Failures come back as system error codes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnicle {

struct ProfileListing {
    std::vector<std::wstring> names;  // bare names, in the order of the listing
    std::int32_t error = 0;           // ERROR_PATH_NOT_FOUND when the folder is missing
};

// The files (not folders) directly inside `folder` (ending in a backslash)
// whose names end in `ending` without regard to case. Names found before a
// failure are kept.
ProfileListing ListProfileFiles(const std::wstring& folder, const std::wstring& ending);

// The name of the file at `path` as the file system spells it, or nullopt
// when there is none. Wildcards are not expanded: a name holding one names
// no file.
std::optional<std::wstring> LookUpFile(const std::wstring& path);

std::int32_t DeleteProfileFile(const std::wstring& path);
std::int32_t CreateProfileFolder(const std::wstring& folder);

}  // namespace varnicle
