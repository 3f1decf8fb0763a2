#include "ui/Form.h"

#include <algorithm>
#include <stdexcept>

#include "ui/MouseEvents.h"
#include "ui/PaintsOnly.h"
#include "ui/PopupMenu.h"

namespace varnicle::ui {
namespace {

// The control of the form that took the focus last (KeyboardNavigation.cpp
// writes it as each control takes the focus).
constexpr wchar_t kFocusBeforeProperty[] = L"VarnicleFocusBefore";

// Sent to a form with a key for its KeyPreview (wParam: the key; answer: 1
// when swallowed). Sent rather than called, so that a failing handler is
// reported as any window procedure's is. The form's class is the toolkit's
// own, so the private range is free.
constexpr UINT kPreviewKey = WM_USER + 0x100;

// Whether the window is, or sits in, a combo box whose list is dropped down.
bool InDroppedComboBox(HWND window) {
    for (HWND w = window; w && (GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD); w = GetParent(w)) {
        wchar_t className[16] = {};
        if (GetClassNameW(w, className, 16) && lstrcmpiW(className, L"ComboBox") == 0)
            return SendMessageW(w, CB_GETDROPPEDSTATE, 0, 0) != 0;
    }
    return false;
}

}  // namespace

const wchar_t* Form::ClassName() {
    static const wchar_t* const name =
        RegisterOwnClass(L"VarnicleForm", CS_HREDRAW | CS_VREDRAW, GetSysColorBrush(COLOR_BTNFACE));
    return name;
}

Form::~Form() {
    for (PopupMenu* menu : menus_) menu->owner_ = nullptr;
    toolTip_.Destroy();
}

void Form::Create(const std::wstring& caption, int widthTwips, int heightTwips, bool maximizeBox) {
    const int dpi = ScreenDpi();
    const int left = (GetSystemMetrics(SM_CXSCREEN) - TwipsToPixels(widthTwips, dpi)) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - TwipsToPixels(heightTwips, dpi)) / 2;
    DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    if (!maximizeBox) style &= ~static_cast<DWORD>(WS_MAXIMIZEBOX);
    CreateTopLevel(ClassName(), style, 0,
                   TwipsRect{PixelsToTwips(left, dpi), PixelsToTwips(top, dpi), widthTwips, heightTwips}, caption,
                   dpi, SystemMessageFont(dpi));
    // On a monitor of another scale than the screen's, the window's own DPI counts.
    if (const int own = WindowDpi(Handle()); Handle() && own != dpi) RescaleTo(own);
    toolTip_.Create(Handle());
}

void Form::SetIcon(HICON icon) {
    if (!Handle()) return;
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void Form::Show() {
    if (!Handle()) return;
    if (!loaded_) {
        loaded_ = true;
        stayHidden_ = false;
        if (Load) Load();
        if (!Handle() || stayHidden_) return;
    }
    ShowWindow(Handle(), SW_SHOW);
    UpdateWindow(Handle());
    if (!shown_) {
        shown_ = true;
        if (Resize) Resize();
    }
}

void Form::Hide() {
    stayHidden_ = true;
    if (Handle()) ShowWindow(Handle(), SW_HIDE);
}

void Form::Close() {
    if (Handle()) SendMessageW(Handle(), WM_CLOSE, 0, 0);
}

void Form::OnDpiChanged(int dpi, const RECT& suggested) {
    if (dpi <= 0) return;
    SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    SetDpi(dpi);
    RescaleDescendants(dpi);
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    // The system's rectangle keeps the window under the pointer that moved it.
    SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void Form::SetMinimumSize(int widthTwips, int heightTwips) {
    minWidth_ = std::max(widthTwips, 0);
    minHeight_ = std::max(heightTwips, 0);
}

bool Form::Minimized() const { return Handle() && IsIconic(Handle()); }

int Form::ScaleWidth() const {
    RECT client{};
    if (Handle()) GetClientRect(Handle(), &client);
    return PixelsToTwips(client.right, Dpi());
}

int Form::ScaleHeight() const {
    RECT client{};
    if (Handle()) GetClientRect(Handle(), &client);
    return PixelsToTwips(client.bottom, Dpi());
}

int Form::TextHeight(const std::wstring& text) const {
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), L'\n'));
    return PixelsToTwips(lines * LineHeightPixels(FontHandle()), Dpi());
}

void Form::DoEvents() {
    if (PaintsOnly::Held()) throw std::logic_error("窗口在等待期间只能重绘, 却要处理其他窗口消息");
    // An alertable look that waits for nothing runs the asynchronous
    // procedure calls queued to the thread (the service manager's notices).
    HANDLE none = nullptr;  // no object to wait for: count 0
    MsgWaitForMultipleObjectsEx(0, &none, 0, QS_ALLINPUT, MWMO_ALERTABLE);
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Leave the quit request for the loop that owns it.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (PreviewKey(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int Form::Run() {
    if (!Handle()) return 0;  // closed while loading: nothing to wait for
    if (PaintsOnly::Held()) throw std::logic_error("窗口在等待期间只能重绘, 却要开始新的消息循环");
    running_ = true;
    MSG message{};
    HANDLE none = nullptr;  // no object to wait for: count 0
    for (bool quit = false; !quit;) {
        // Waits alertably, so that the asynchronous procedure calls queued to
        // the thread (the service manager's notices) run while it is idle.
        MsgWaitForMultipleObjectsEx(0, &none, INFINITE, QS_ALLINPUT, MWMO_ALERTABLE | MWMO_INPUTAVAILABLE);
        while (!quit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            quit = message.message == WM_QUIT;
            if (quit) break;
            if (PreviewKey(message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    running_ = false;
    return static_cast<int>(message.wParam);
}

bool Form::PreviewKey(const MSG& message) {
    if ((message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) || !message.hwnd) return false;
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    const auto* form = dynamic_cast<const Form*>(Control::FromHandle(root));
    if (!form || InDroppedComboBox(message.hwnd)) return false;
    return SendMessageW(root, kPreviewKey, message.wParam, 0) != 0;
}

Form* Form::OwnerForm() const noexcept { return const_cast<Form*>(this); }

void Form::RemoveMenu(PopupMenu* menu) { std::erase(menus_, menu); }

bool Form::DispatchMenuCommand(int id) {
    return std::any_of(menus_.begin(), menus_.end(), [id](PopupMenu* menu) { return menu->Dispatch(id); });
}

LRESULT Form::ControlProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (RouteToChild(message, wParam, lParam, result)) return result;
    switch (message) {
    case WM_COMMAND:
        if (lParam == 0 && HIWORD(wParam) == 0 && DispatchMenuCommand(LOWORD(wParam))) return 0;
        break;
    case kPreviewKey: {
        int key = static_cast<int>(wParam);
        const int shift = ShiftState();
        if (KeyPreview) KeyPreview(key, shift);
        if (key != 0 && navigation_.Perform(key, shift)) key = 0;
        return key == 0 ? 1 : 0;
    }
    case WM_WINDOWPOSCHANGED:
        SyncRectFromWindow();
        break;
    case WM_ACTIVATE:
        // The focus leaves with the activation (to a box, a dialog, another
        // window) and comes back to its control with it, as in a dialog; the
        // system would give it to the form itself, no control.
        if (LOWORD(wParam) == WA_INACTIVE) {
            // A control of a child window (a combo box's edit area) tells nobody when it takes the focus.
            HWND focus = GetFocus();
            if (focus && IsChild(Handle(), focus)) SetPropW(Handle(), kFocusBeforeProperty, focus);
        } else if (HIWORD(wParam) == 0) {
            HWND before = static_cast<HWND>(GetPropW(Handle(), kFocusBeforeProperty));
            if (before && IsChild(Handle(), before) && IsWindowVisible(before) && IsWindowEnabled(before)) {
                ::SetFocus(before);
                return 0;
            }
        }
        break;
    case kDpiChanged:
        if (lParam != 0) OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_GETMINMAXINFO:
        if (lParam != 0) {
            // Rounded down to whole pixels: the twips then never map to a
            // size the system refuses, and the layout makes up the rest.
            auto& info = *reinterpret_cast<MINMAXINFO*>(lParam);
            info.ptMinTrackSize.x = std::max<LONG>(info.ptMinTrackSize.x, minWidth_ * Dpi() / kTwipsPerInch);
            info.ptMinTrackSize.y = std::max<LONG>(info.ptMinTrackSize.y, minHeight_ * Dpi() / kTwipsPerInch);
        }
        return 0;
    case WM_SIZE:
        if (shown_ && Resize) Resize();
        return 0;
    case WM_CLOSE: {
        bool cancel = false;
        if (Unload) Unload(cancel);
        if (!cancel) DestroyWindow(Handle());
        return 0;
    }
    case WM_DESTROY:
        RemovePropW(Handle(), kFocusBeforeProperty);
        if (running_) PostQuitMessage(0);
        break;
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

}  // namespace varnicle::ui
