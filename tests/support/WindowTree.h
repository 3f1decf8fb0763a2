#pragma once
// Another process's windows as the system lists them, for the programs that
// drive and watch the real program from outside (end-to-end tests, the
// driver, benchmarks). Nothing here sends a message to the windows.
#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace varnicle::test {

inline std::vector<HWND> Descendants(HWND parent) {
    std::vector<HWND> all;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

inline std::vector<HWND> TopWindowsOf(DWORD threadId) {
    std::vector<HWND> windows;
    EnumThreadWindows(
        threadId,
        [](HWND window, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

inline std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// The title every main window of the program starts with.
inline constexpr wchar_t kMainTitlePrefix[] = L"Varnicle    (";

// What the system keeps as a window's text: no message reaches the window.
inline std::wstring SystemText(HWND window) {
    wchar_t text[512] = {};
    InternalGetWindowText(window, text, 512);
    return text;
}

// The program's shown main window (of the process `processId`, or of any
// process when 0), or nullptr.
inline HWND FindMainWindow(DWORD processId = 0) {
    struct Search {
        DWORD processId;
        HWND found;
    } search{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM param) {
            auto& s = *reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if ((s.processId == 0 || owner == s.processId) && IsWindowVisible(window) &&
                std::wstring_view(SystemText(window)).starts_with(kMainTitlePrefix)) {
                s.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The table's six column lists, left to right; empty unless there are six.
inline std::vector<HWND> TableLists(HWND main) {
    std::vector<HWND> lists;
    for (HWND child : Descendants(main))
        if (_wcsicmp(ClassOf(child).c_str(), L"ListBox") == 0) lists.push_back(child);
    if (lists.size() != 6) return {};
    std::sort(lists.begin(), lists.end(), [](HWND a, HWND b) {
        RECT ra{}, rb{};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    return lists;
}

// A list row's text, asked of the list (a list box keeps its rows to itself).
inline std::wstring ListText(HWND list, int row) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (length == LB_ERR) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace varnicle::test
