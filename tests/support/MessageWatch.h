#pragma once
// Shows a test every message a window gets, on the window's thread, before
// the window handles it; for as long as the watch lives.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <utility>

namespace varnicle::test {

class MessageWatch {
public:
    using Seen = std::function<void(HWND window, UINT message, WPARAM wParam, LPARAM lParam)>;

    MessageWatch(HWND window, Seen seen) : window_(window), seen_(std::move(seen)) {
        // Each watch is its own subclass, so that several may watch one window.
        SetWindowSubclass(window_, Proc, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this));
    }
    ~MessageWatch() { RemoveWindowSubclass(window_, Proc, reinterpret_cast<UINT_PTR>(this)); }
    MessageWatch(const MessageWatch&) = delete;
    MessageWatch& operator=(const MessageWatch&) = delete;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
        reinterpret_cast<MessageWatch*>(self)->seen_(window, message, wParam, lParam);
        return DefSubclassProc(window, message, wParam, lParam);
    }
    HWND window_;
    Seen seen_;
};

// Calls `seen` with each text the window is given, as it is given.
class TextWatch : public MessageWatch {
public:
    TextWatch(HWND window, std::function<void(const std::wstring&)> seen)
        : MessageWatch(window, [seen = std::move(seen)](HWND, UINT message, WPARAM, LPARAM lParam) {
              if (message == WM_SETTEXT && lParam) seen(reinterpret_cast<const wchar_t*>(lParam));
          }) {}
};

}  // namespace varnicle::test
