#pragma once
// Replacing a file whole, so that a crash or a cancel half-way never loses
// both the old file and the new one.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace varnicle {

// The last step of a whole-file write, as a port (tests make it fail on
// demand): puts the finished temporary file `from` in the place of `to` in
// one step; 0 or the system error code.
using FileReplacer = std::function<std::int32_t(const std::wstring& from, const std::wstring& to)>;

// The system's replace. Where a file is at `to`, ReplaceFileW: the new file
// takes the old one's access list, attributes and creation time, as an
// edited file keeps them (a profile folder's rights set on a profile stay).
// Where none is, MoveFileExW, written through.
std::int32_t ReplaceInPlace(const std::wstring& from, const std::wstring& to);

// Writes `bytes` to a temporary file beside `path`, flushes it to the disk
// and puts it in the place of `path` in one step. 0, or the system error
// code; on failure the temporary file is gone and `path` is as it was. A
// read-only file at `path` is refused (ERROR_ACCESS_DENIED). A replace
// refused for a moment (ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, or
// ReplaceFileW's ERROR_UNABLE_TO_REMOVE_REPLACED and
// ERROR_UNABLE_TO_MOVE_REPLACEMENT: a scanner holding the new file, a
// reader the old one without allowing its deletion) is tried again a few
// times over about a second before its code is returned.
std::int32_t WriteWholeFile(const std::wstring& path, std::string_view bytes,
                            const FileReplacer& replace = ReplaceInPlace);

// The same for a file that must not exist yet: the temporary file takes the
// name only where no file has it, in one step, so that of two writers of one
// name exactly one succeeds and the other gets ERROR_ALREADY_EXISTS; an
// existing file is never replaced.
std::int32_t WriteNewFile(const std::wstring& path, std::string_view bytes);

// Whether `name` (no folder) is the name of a temporary file WriteWholeFile
// makes: "~varnicle-save-" + 8 hex digits + ".tmp". It never ends in ".ini",
// so a leftover is never listed as a profile.
bool IsSaveTempFileName(std::wstring_view name);

// Deletes the temporary files of saves that were killed half-way in
// `folder` (ending in a backslash), and nothing else. 0, or the code of the
// first failure; a missing folder holds no leftovers.
std::int32_t RemoveLeftoverTempFiles(const std::wstring& folder);

}  // namespace varnicle
