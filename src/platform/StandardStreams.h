#pragma once
// Text to the program's standard output or error, when it has one: a
// program started by a person from a desktop has none, one started by a
// script or a scheduled task with its output redirected has.
#include <windows.h>

#include <string>

namespace varnicle {

// Writes the text to a standard handle (STD_OUTPUT_HANDLE or
// STD_ERROR_HANDLE): a console in its own characters, anything else (a
// file, a pipe) as UTF-8. False when there is none or the write failed.
bool WriteToStandardHandle(DWORD which, const std::wstring& text);

inline bool WriteToStandardOutput(const std::wstring& text) { return WriteToStandardHandle(STD_OUTPUT_HANDLE, text); }
inline bool WriteToStandardError(const std::wstring& text) { return WriteToStandardHandle(STD_ERROR_HANDLE, text); }

}  // namespace varnicle
