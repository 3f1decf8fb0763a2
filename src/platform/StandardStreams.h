#pragma once
// Text to the program's standard output or error, when it has one: a
// program started by a person from a desktop has none, one started at a
// command prompt, by a script or by a scheduled task has.
#include <windows.h>

#include <string>

namespace varnicle {

// How text is put on a stream so that what reads it decodes it: cmd's
// `type` and `findstr` and Windows PowerShell 5.1 decode a program's
// redirected output with the console's code page, and only a mark tells
// them UTF-8.
struct StreamForm {
    bool console = false;        // the console's own (wide) characters
    UINT codePage = CP_UTF8;     // else bytes in this code page
    bool byteOrderMark = false;  // UTF-8 marked once, at the start of the stream

    bool operator==(const StreamForm&) const = default;
};

// The one place that decides: to a console, its characters; redirected
// while the program has a console, that console's output code page
// (`consoleOutputCodePage`, 0 when the program has no console); with no
// console at all, UTF-8 with a byte-order mark.
StreamForm ChooseStreamForm(bool toConsole, UINT consoleOutputCodePage);

// Writes the text to a standard handle (STD_OUTPUT_HANDLE or
// STD_ERROR_HANDLE) in the form ChooseStreamForm gives for it. False when
// there is none or the write failed.
bool WriteToStandardHandle(DWORD which, const std::wstring& text);

inline bool WriteToStandardOutput(const std::wstring& text) { return WriteToStandardHandle(STD_OUTPUT_HANDLE, text); }
inline bool WriteToStandardError(const std::wstring& text) { return WriteToStandardHandle(STD_ERROR_HANDLE, text); }

}  // namespace varnicle
