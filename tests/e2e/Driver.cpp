// Drives the running program from another process, as a person would:
// finds its main window, presses a button by its caption, reads the table.
//   varnicle_driver wait               wait until the main window is there
//   varnicle_driver click <caption>    press the button with this caption
//   varnicle_driver caption <prefix>   print the caption of the button starting so
//   varnicle_driver timed-click <caption>
//                                      press the button without waiting, then time
//                                      until the window answers again and until it
//                                      has painted; prints both in ms
//   varnicle_driver dump               print the table, one row a line, cells tab-separated
//   varnicle_driver close              close the main window
//   varnicle_driver window <title>     wait for a window with exactly this title (a message
//                                      box, a report), print its texts and close it
//   varnicle_driver desktop            start the desktop (before tests run side by side)
// Output is UTF-8. Exit code 0 on success, 1 when something is not found.
#include "support/WindowTree.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using varnicle::test::ClassOf;
using varnicle::test::Descendants;
using varnicle::test::FindMainWindow;
using varnicle::test::ListText;
using varnicle::test::TableLists;

void PrintUtf8(const std::wstring& text) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), bytes, nullptr,
                        nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

std::wstring TextOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

HWND ButtonStartingWith(HWND main, const std::wstring& prefix) {
    for (HWND child : Descendants(main))
        if (_wcsicmp(ClassOf(child).c_str(), L"Button") == 0 && TextOf(child).rfind(prefix, 0) == 0) return child;
    return nullptr;
}

int Dump(HWND main) {
    const std::vector<HWND> lists = TableLists(main);
    if (lists.empty()) return 1;
    const auto rows = static_cast<int>(SendMessageW(lists[0], LB_GETCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        std::wstring line;
        for (size_t column = 0; column < 6; ++column) {
            if (column) line += L'\t';
            line += ListText(lists[column], row);
        }
        PrintUtf8(line + L"\n");
    }
    return 0;
}

BOOL CALLBACK FindTitled(HWND window, LPARAM search) {
    auto* wanted = reinterpret_cast<std::pair<const wchar_t*, HWND>*>(search);
    if (IsWindowVisible(window) && TextOf(window) == wanted->first) {
        wanted->second = window;
        return FALSE;
    }
    return TRUE;
}

// Prints the texts of the window's labels and text boxes, then closes it:
// a message box through its OK button, any other window as its close box does.
int AnswerWindow(const wchar_t* title) {
    std::pair<const wchar_t*, HWND> search{title, nullptr};
    for (int i = 0; i < 300 && !search.second; ++i) {
        EnumWindows(FindTitled, reinterpret_cast<LPARAM>(&search));
        if (!search.second) Sleep(100);
    }
    if (!search.second) return 1;
    for (HWND child : Descendants(search.second)) {
        const std::wstring kind = ClassOf(child);
        if (_wcsicmp(kind.c_str(), L"Static") == 0 || _wcsicmp(kind.c_str(), L"Edit") == 0)
        {
            // Asked by message: a text box of another process keeps its text to itself.
            const auto length = static_cast<size_t>(SendMessageW(child, WM_GETTEXTLENGTH, 0, 0));
            std::wstring text(length + 1, L'\0');
            SendMessageW(child, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()));
            text.resize(length);
            PrintUtf8(text + L"\n");
        }
    }
    if (HWND ok = GetDlgItem(search.second, IDOK); ok && ClassOf(search.second) == L"#32770")
        PostMessageW(ok, BM_CLICK, 0, 0);
    else
        PostMessageW(search.second, WM_CLOSE, 0, 0);
    return 0;
}

double MsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now{}, frequency{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// A round trip through the window's thread: it returns once the thread
// serves its queue again.
bool Answers(HWND window) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &ignored) != 0;
}

bool PaintPending(HWND main) {
    if (GetUpdateRect(main, nullptr, FALSE)) return true;
    for (HWND child : Descendants(main))
        if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) return true;
    return false;
}

// The click is posted, as a user's is queued, so that the time covers the
// whole handling. The caption is marked first: the window's own handling
// rewrites it, which tells a round trip served before the click from one
// served after it.
int TimedClick(HWND main, HWND button) {
    const wchar_t kMark[] = L"计时中";
    SendMessageW(button, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kMark));
    LARGE_INTEGER start{};
    QueryPerformanceCounter(&start);
    if (!PostMessageW(button, BM_CLICK, 0, 0)) return 1;
    const ULONGLONG giveUp = GetTickCount64() + 600000;
    do {
        if (!Answers(main) || GetTickCount64() > giveUp) return 1;
    } while (TextOf(button) == kMark);
    const double answered = MsSince(start);
    while (PaintPending(main)) {
        if (!Answers(main)) return 1;
        Sleep(1);
    }
    const double painted = MsSince(start);
    wchar_t line[64];
    swprintf(line, 64, L"%.1f %.1f\n", answered, painted);
    PrintUtf8(line);
    return 0;
}

// Starts `program` with exactly `arguments` behind its quoted path, as cmd,
// PowerShell or the Task Scheduler hand a command line over (no quoting of
// ours), and waits for it; its exit code, or 255 when it could not start.
int RunRaw(const std::wstring& program, const std::wstring& arguments) {
    std::wstring line = L"\"" + program + L"\" " + arguments;
    // The driver's own standard handles, so that a check's report reaches
    // whatever the driver's output goes to.
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
        return 255;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 255;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fputs("usage: varnicle_driver wait|click <caption>|timed-click <caption>|click-then-close <caption> <ms>|\n"
                   "       caption <prefix>|dump|close|\n"
                   "       desktop|run <program> <raw arguments>\n",
                   stderr);
        return 2;
    }
    const std::wstring command = argv[1];
    if (command == L"desktop") return GetDesktopWindow() ? 0 : 1;
    if (command == L"run" && argc > 3) return RunRaw(argv[2], argv[3]);
    if (command == L"window" && argc > 2) return AnswerWindow(argv[2]);
    HWND main = FindMainWindow();
    if (command == L"wait") {
        for (int i = 0; i < 200 && !main; ++i) {
            Sleep(100);
            main = FindMainWindow();
        }
        return main ? 0 : 1;
    }
    if (!main) return 1;
    if (command == L"click" && argc > 2) {
        HWND button = ButtonStartingWith(main, argv[2]);
        if (!button) return 1;
        SendMessageW(button, BM_CLICK, 0, 0);  // returns once the click is handled
        return 0;
    }
    if (command == L"timed-click" && argc > 2) {
        HWND button = ButtonStartingWith(main, argv[2]);
        return button ? TimedClick(main, button) : 1;
    }
    if (command == L"caption" && argc > 2) {
        HWND button = ButtonStartingWith(main, argv[2]);
        if (!button) return 1;
        PrintUtf8(TextOf(button) + L"\n");
        return 0;
    }
    if (command == L"click-then-close" && argc > 3) {
        // The click is posted (the reload it starts runs on), then, `argv[3]`
        // ms later, the close; prints the performance counter at the close.
        HWND button = ButtonStartingWith(main, argv[2]);
        if (!button) return 1;
        PostMessageW(button, BM_CLICK, 0, 0);
        Sleep(static_cast<DWORD>(_wtoi(argv[3])));
        LARGE_INTEGER at{};
        QueryPerformanceCounter(&at);
        PostMessageW(main, WM_CLOSE, 0, 0);
        std::printf("%lld\n", static_cast<long long>(at.QuadPart));
        return 0;
    }
    if (command == L"dump") return Dump(main);
    if (command == L"close") {
        PostMessageW(main, WM_CLOSE, 0, 0);
        return 0;
    }
    return 2;
}
