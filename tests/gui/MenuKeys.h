#pragma once
// Keys typed into the pop-up menus of the test's thread, through the input
// queue, as a user types them while a menu is open.
#include "InputDriving.h"

#include <windows.h>

#include <vector>

namespace varnicle::test {

// While it lives, each time an open menu waits for input the next of `keys`
// is typed into it (the bare key, no Alt); once they are all typed, a menu
// still open is ended, as a click elsewhere would.
class MenuKeys {
public:
    explicit MenuKeys(std::vector<WORD> keys) : keys_(std::move(keys)) {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &MenuKeys::Hook, nullptr, GetCurrentThreadId());
    }
    ~MenuKeys() {
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    MenuKeys(const MenuKeys&) = delete;
    MenuKeys& operator=(const MenuKeys&) = delete;

    size_t typed = 0;    // keys typed so far
    int cancelled = 0;   // menus ended after the keys ran out

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && current_ && message->message == WM_ENTERIDLE && message->wParam == MSGF_MENU)
            current_->Idle(message->hwnd);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    void Idle(HWND owner) {
        // The menu asks again while the key is still queued: one key per wait.
        if (HIWORD(GetQueueStatus(QS_KEY)) != 0) return;
        if (typed < keys_.size()) {
            const WORD key = keys_[typed++];
            const auto scan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
            std::vector<INPUT> inputs{detail::KeyInput(key, scan, 0), detail::KeyInput(key, scan, KEYEVENTF_KEYUP)};
            detail::SendAll(inputs);
            return;
        }
        ++cancelled;
        PostMessageW(owner, WM_CANCELMODE, 0, 0);
    }

    std::vector<WORD> keys_;
    static inline MenuKeys* current_ = nullptr;
    HHOOK hook_ = nullptr;
};

}  // namespace varnicle::test
