#include "platform/StandardStreams.h"

#include "platform/CodePages.h"

#include <atomic>
#include <string>

namespace varnicle {
namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// The code page whose loss standard error was last told of: said once, not
// before every line of a report.
std::atomic<UINT> g_lossSaidFor{0};

// A disk file with nothing in it yet, written from its start. A pipe, a
// device, a file appended to or one the other stream wrote first is not.
bool IsEmptyFile(HANDLE out) {
    if (GetFileType(out) != FILE_TYPE_DISK) return false;
    LARGE_INTEGER position{}, size{};
    return SetFilePointerEx(out, LARGE_INTEGER{}, &position, FILE_CURRENT) && GetFileSizeEx(out, &size) &&
           position.QuadPart == 0 && size.QuadPart == 0;
}

bool WriteBytes(HANDLE out, const std::string& bytes) {
    DWORD written = 0;
    return WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0 &&
           written == bytes.size();
}

}  // namespace

StreamForm ChooseStreamForm(bool toConsole, UINT consoleOutputCodePage, bool emptyFile) {
    if (toConsole) return {.console = true};
    if (consoleOutputCodePage != 0) return {.codePage = consoleOutputCodePage};
    return {.codePage = CP_UTF8, .byteOrderMark = emptyFile};
}

bool CodePageHolds(std::wstring_view text, UINT codePage) {
    // The UTF pages take no default character (the platform refuses the flag for them).
    if (text.empty() || codePage == CP_UTF8 || codePage == CP_UTF7) return true;
    BOOL usedDefault = FALSE;
    const int bytes = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                          nullptr, &usedDefault);
    // A page whose converter cannot say leaves the text as it is converted.
    return bytes <= 0 || usedDefault == FALSE;
}

std::wstring CodePageLossLine(UINT codePage) {
    const std::wstring page = std::to_wstring(codePage);
    return L"控制台代码页 " + page + L" 容纳不了输出中的中文, 它们写成了 \"?\" (code page " + page +
           L" cannot hold this text)。请先执行 chcp 65001, 或在 PowerShell 中先执行 "
           L"[Console]::OutputEncoding = [Text.Encoding]::UTF8, 再运行本程序。\r\n";
}

bool WriteToStandardHandle(DWORD which, const std::wstring& text) {
    HANDLE out = GetStdHandle(which);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    const bool toConsole = GetConsoleMode(out, &mode) != 0;
    const StreamForm form = ChooseStreamForm(toConsole, GetConsoleOutputCP(), !toConsole && IsEmptyFile(out));
    if (form.console) {
        DWORD written = 0;
        return WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
    }
    // Said before the text it concerns, so that a reader of both streams in
    // one (`2>&1`) meets the reason before the question marks.
    if (!CodePageHolds(text, form.codePage) && g_lossSaidFor.exchange(form.codePage) != form.codePage)
        WriteToStandardError(CodePageLossLine(form.codePage));
    std::string bytes = ToCodePage(text, form.codePage);
    if (form.byteOrderMark) bytes.insert(0, kUtf8Mark);
    return WriteBytes(out, bytes);
}

}  // namespace varnicle
