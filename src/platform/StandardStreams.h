#pragma once
// Text to the program's standard output or error, when it has one: a
// program started by a person from a desktop has none, one started at a
// command prompt, by a script or by a scheduled task has.
#include <windows.h>

#include <string>
#include <string_view>

namespace varnicle {

// How text is put on a stream so that what reads it decodes it: cmd's
// `type` and `findstr` and PowerShell decode a program's redirected output
// with the console's code page and never look for a byte-order mark, so a
// mark goes only where a file's reader looks for one: at the start of a file.
struct StreamForm {
    bool console = false;        // the console's own (wide) characters
    UINT codePage = CP_UTF8;     // else bytes in this code page
    bool byteOrderMark = false;  // UTF-8 marked, before the first byte of a file

    bool operator==(const StreamForm&) const = default;
};

// The one place that decides: to a console, its characters; redirected
// while the program has a console, that console's output code page
// (`consoleOutputCodePage`, 0 when the program has no console), unmarked;
// with no console at all, UTF-8, marked only where the stream is a disk
// file with nothing in it yet (`emptyFile`): never on a pipe, and never in
// the middle of a file appended to or shared by both streams (`2>&1`).
StreamForm ChooseStreamForm(bool toConsole, UINT consoleOutputCodePage, bool emptyFile);

// Whether `codePage` holds every character of `text` (the platform's
// converter used no default character for any). The UTF pages always do.
bool CodePageHolds(std::wstring_view text, UINT codePage);

// The line standard error gets, once, when text written in the console's
// code page `codePage` lost characters: that it did, and how to run so
// that it does not. Its commands are ASCII, so the line says them even in
// the code page that cannot hold the rest.
std::wstring CodePageLossLine(UINT codePage);

// Writes the text to a standard handle (STD_OUTPUT_HANDLE or
// STD_ERROR_HANDLE) in the form ChooseStreamForm gives for it; where that is
// a code page that cannot hold the text, CodePageLossLine goes to standard
// error first (once for each code page). False when there is no such handle
// or the write failed.
bool WriteToStandardHandle(DWORD which, const std::wstring& text);

inline bool WriteToStandardOutput(const std::wstring& text) { return WriteToStandardHandle(STD_OUTPUT_HANDLE, text); }
inline bool WriteToStandardError(const std::wstring& text) { return WriteToStandardHandle(STD_ERROR_HANDLE, text); }

}  // namespace varnicle
