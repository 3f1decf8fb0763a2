#pragma once
// Pop-up menus of the test's thread, read from the menus themselves.
#include <windows.h>

#include <string>
#include <vector>

namespace varnicle::test {

// Watches the form's thread for pop-up menus: records where each one shows
// and ends it at once, as a click elsewhere would.
class MenuWatch {
public:
    MenuWatch() {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &MenuWatch::Hook, nullptr, GetCurrentThreadId());
    }
    ~MenuWatch() {
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    MenuWatch(const MenuWatch&) = delete;
    MenuWatch& operator=(const MenuWatch&) = delete;

    int opened = 0;
    std::vector<POINT> places;  // top left of each menu on the screen
    // The entries of each menu opened, read from the menu itself: captions,
    // a submenu's entries behind its caption and " > ".
    std::vector<std::vector<std::wstring>> entries;
    // The entries of each menu opened that are greyed, written the same way.
    std::vector<std::vector<std::wstring>> greyed;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && current_) {
            if (message->message == WM_ENTERMENULOOP) ++current_->opened;
            if (message->message == WM_INITMENUPOPUP && HIWORD(message->lParam) == FALSE &&
                current_->entries.size() < static_cast<size_t>(current_->opened)) {
                std::vector<std::wstring> read;
                std::vector<std::wstring> readGreyed;
                ReadEntries(reinterpret_cast<HMENU>(message->wParam), L"", read, readGreyed);
                current_->entries.push_back(read);
                current_->greyed.push_back(readGreyed);
            }
            if (message->message == WM_ENTERIDLE && message->wParam == MSGF_MENU) {
                RECT rect{};
                GetWindowRect(reinterpret_cast<HWND>(message->lParam), &rect);
                current_->places.push_back({rect.left, rect.top});
                PostMessageW(message->hwnd, WM_CANCELMODE, 0, 0);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static void ReadEntries(HMENU menu, const std::wstring& prefix, std::vector<std::wstring>& read,
                            std::vector<std::wstring>& greyed) {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t caption[128] = {};
            GetMenuStringW(menu, static_cast<UINT>(i), caption, 128, MF_BYPOSITION);
            if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED))
                greyed.push_back(prefix + caption);
            if (HMENU sub = GetSubMenu(menu, i))
                ReadEntries(sub, prefix + caption + L" > ", read, greyed);
            else
                read.push_back(prefix + caption);
        }
    }

    static inline MenuWatch* current_ = nullptr;
    HHOOK hook_ = nullptr;
};

}  // namespace varnicle::test
