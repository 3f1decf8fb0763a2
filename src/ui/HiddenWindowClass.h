#pragma once
// The window class of a hidden window that only takes messages (a timer's
// ticks, a posted call): registered under `name` with `procedure`; the
// caller keeps the name it returns in a static, so it is registered once.
#include <windows.h>

namespace varnicle::ui {

inline const wchar_t* RegisterHiddenWindowClass(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
    return name;
}

}  // namespace varnicle::ui
