#pragma once
// The program's standard output and error, where a script gave it one.
#include <string>

namespace varnicle {

// Writes the text to standard output: a console in its own characters,
// anything else (a file, a pipe) as UTF-8. False when there is none.
bool WriteToStandardOutput(const std::wstring& text);
// The same for standard error.
bool WriteToStandardError(const std::wstring& text);

}  // namespace varnicle
