#pragma once
// A file's bytes, read whole: the one reader of whole files of the profile
// code (profiles, undo points, their records' checks).
#include <windows.h>

#include <cstdint>
#include <string>

namespace varnicle {

// The whole file from its first byte; 0, or the system error code. A held
// file's position stands behind the last write, so it is always moved to
// the start first: reading from where it stood would give only what others
// appended.
std::int32_t ReadAllBytes(HANDLE file, std::string& bytes);

// The same for the file at `path`, opened for reading while others may
// read, write or delete it.
std::int32_t ReadFileBytes(const std::wstring& path, std::string& bytes);

}  // namespace varnicle
