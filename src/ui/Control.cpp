#include "ui/Control.h"

#include <algorithm>

#include <commctrl.h>

#include "platform/FailureReport.h"
#include "ui/Container.h"
#include "ui/Form.h"

namespace varnicle::ui {
namespace {

// The window property that leads from a window to its wrapper. A property
// (not a thunk) survives another module replacing the window procedure and
// forwarding to ours with CallWindowProcW, and it tells a toolkit window
// from any other.
constexpr wchar_t kWrapperProperty[] = L"Varnicle.Control";

// The wrapper of a window known to be a toolkit window, for the window
// procedures. GWLP_USERDATA holds it too: it is read in the process, while
// under Wine every property lookup (and so every message through a common
// controls subclass) is a round trip to the server, which made filling a
// list cost a hundred times what the list itself needs.
Control* WrapperOf(HWND window) noexcept {
    return reinterpret_cast<Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The words for a message a handler failed at.
const wchar_t* MessageName(UINT message) noexcept {
    switch (message) {
    case WM_CREATE: return L"WM_CREATE";
    case WM_DESTROY: return L"WM_DESTROY";
    case WM_SIZE: return L"WM_SIZE";
    case WM_PAINT: return L"WM_PAINT";
    case WM_CLOSE: return L"WM_CLOSE";
    case WM_SETTEXT: return L"WM_SETTEXT";
    case WM_DRAWITEM: return L"WM_DRAWITEM";
    case WM_MEASUREITEM: return L"WM_MEASUREITEM";
    case WM_NOTIFY: return L"WM_NOTIFY";
    case WM_KEYDOWN: return L"WM_KEYDOWN";
    case WM_CHAR: return L"WM_CHAR";
    case WM_COMMAND: return L"WM_COMMAND";
    case WM_TIMER: return L"WM_TIMER";
    case WM_HSCROLL: return L"WM_HSCROLL";
    case WM_VSCROLL: return L"WM_VSCROLL";
    case WM_MOUSEMOVE: return L"WM_MOUSEMOVE";
    case WM_LBUTTONDOWN: return L"WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return L"WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return L"WM_LBUTTONDBLCLK";
    case WM_RBUTTONDOWN: return L"WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return L"WM_RBUTTONUP";
    case WM_MOUSEWHEEL: return L"WM_MOUSEWHEEL";
    default: return nullptr;
    }
}

}  // namespace

std::wstring Control::HandlerName(HWND window, UINT message) {
    wchar_t className[64] = {};
    if (window) GetClassNameW(window, className, 64);
    std::wstring name;
    if (const wchar_t* known = MessageName(message)) {
        name = known;
    } else {
        name = L"0x0000";
        for (size_t i = name.size(); i > 2 && message; --i, message >>= 4) name[i - 1] = L"0123456789ABCDEF"[message & 15];
    }
    std::wstring text = L"窗口消息的处理 (";
    text += className;
    if (window && (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)) text += L" #" + std::to_wstring(GetDlgCtrlID(window));
    return text + L", " + name + L")";
}

namespace {

// Inside a catch block: says the failure of the handler of `message`.
void SayHandlerFailed(HWND window, UINT message) noexcept {
    const std::exception_ptr failure = std::current_exception();
    try {
        ReportFailure(Control::HandlerName(window, message), failure);
    } catch (...) {
        ReportFailure(L"窗口消息的处理", failure);  // no memory for the handler's name
    }
}

}  // namespace

LRESULT Control::Guarded(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    // The guard of every handler (docs/error-policy.md): no exception may
    // cross into the system's code. A handler that fails ends there, the
    // message counts as handled, and the failure is said through the
    // program's reporter, which shows it from the message loop later, not
    // from inside this message. The window stays usable.
    try {
        if (held_)
            if (const auto answer = HeldText(message, wParam, lParam)) return *answer;
        if (message == WM_SETFOCUS)
            if (Form* form = OwnerForm()) form->Navigation().FocusTaken(*this);
        return ControlProc(message, wParam, lParam);
    } catch (...) {
        SayHandlerFailed(Handle(), message);
        // A paint left undone would be asked for again at once, and fail again.
        if (message == WM_PAINT && Handle()) ValidateRect(Handle(), nullptr);
        return 0;
    }
}

Control::~Control() {
    if (HWND window = window_.release()) {
        // No virtual dispatch here: a form removes its own tooltip control before this runs.
        if (Form* form = parent_ ? parent_->OwnerForm() : nullptr; form && !toolTip_.empty()) {
            form->ToolTips().SetText(window, {});
        }
        Unsubclass(window);
        DestroyWindow(window);
    }
}

Control* Control::FromHandle(HWND window) noexcept {
    if (!window) return nullptr;
    // A window whose procedure is one of ours holds its wrapper in
    // GWLP_USERDATA, which is read in the process; containers ask this for
    // every notification, colour and drawing request of their children.
    if (GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Control::SubclassProc) ||
        GetClassLongPtrW(window, GCLP_WNDPROC) == reinterpret_cast<ULONG_PTR>(&Control::OwnWindowProc))
        return WrapperOf(window);
    // Any other window, or one whose procedure was replaced over ours.
    return static_cast<Control*>(GetPropW(window, kWrapperProperty));
}

Form* Control::OwnerForm() const noexcept { return parent_ ? parent_->OwnerForm() : nullptr; }

void Control::CreateChild(Container& parent, const wchar_t* windowClass, DWORD style, DWORD exStyle,
                          const TwipsRect& rect, const std::wstring& text) {
    parent_ = &parent;
    dpi_ = parent.Dpi();
    rect_ = rect;
    font_ = parent.Font();
    const RECT px = PixelRect(rect);
    const int id = parent.NextChildId();
    // Clipped by their siblings: overlapping controls show in their z-order.
    HWND window = CreateWindowExW(exStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
                                  px.left, px.top, px.right - px.left, px.bottom - px.top, parent.Handle(),
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                  this);
    // A toolkit window attached itself at WM_NCCREATE; a native one is subclassed now.
    if (window && !window_) Attach(window);
    ApplyFont();
}

void Control::CreateTopLevel(const wchar_t* windowClass, DWORD style, DWORD exStyle, const TwipsRect& rect,
                             const std::wstring& text, int dpi, FontSpec font) {
    dpi_ = dpi;
    rect_ = rect;
    font_ = std::move(font);
    const RECT px = PixelRect(rect);
    // The window attaches itself to this wrapper at WM_NCCREATE.
    if (CreateWindowExW(exStyle, windowClass, text.c_str(), style, px.left, px.top, px.right - px.left,
                        px.bottom - px.top, nullptr, nullptr, GetModuleHandleW(nullptr), this)) {
        ApplyFont();
    }
}

void Control::Attach(HWND window) {
    window_.reset(window);
    SetPropW(window, kWrapperProperty, this);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    nativeProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Control::SubclassProc)));
    subclassed_ = nativeProc_ != nullptr;
}

void Control::Unsubclass(HWND window) noexcept {
    // Only while ours is the procedure in place: one put over it later
    // forwards to ours, which then forwards to the native one by itself.
    if (subclassed_ &&
        GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Control::SubclassProc))
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(nativeProc_));
    subclassed_ = false;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    RemovePropW(window, kWrapperProperty);
}

void Control::Detach() noexcept {
    if (HWND window = window_.release()) Unsubclass(window);
}

LRESULT CALLBACK Control::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Control* self = WrapperOf(window);
    if (!self) {
        // Left in a chain after its control let go: the class procedure is the native one.
        const auto native = reinterpret_cast<WNDPROC>(GetClassLongPtrW(window, GCLP_WNDPROC));
        return CallWindowProcW(native, window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        const WNDPROC native = self->nativeProc_;
        self->Detach();
        return CallWindowProcW(native, window, message, wParam, lParam);
    }
    return self->Guarded(message, wParam, lParam);
}

LRESULT CALLBACK Control::OwnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Control*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (self) {
            self->window_.reset(window);
            SetPropW(window, kWrapperProperty, self);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    }
    Control* self = WrapperOf(window);
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        self->Detach();
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->Guarded(message, wParam, lParam);
}

const wchar_t* Control::RegisterOwnClass(const wchar_t* name, UINT style, HBRUSH background) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = &Control::OwnWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
    return name;
}

LRESULT Control::ControlProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return Default(message, wParam, lParam);
}

LRESULT Control::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return subclassed_ ? CallWindowProcW(nativeProc_, Handle(), message, wParam, lParam)
                       : DefWindowProcW(Handle(), message, wParam, lParam);
}

LRESULT Control::CallNative(UINT message, WPARAM wParam, LPARAM lParam) const {
    return subclassed_ ? CallWindowProcW(nativeProc_, Handle(), message, wParam, lParam)
                       : SendMessageW(Handle(), message, wParam, lParam);
}

RECT Control::PixelRect(const TwipsRect& rect) const {
    const int left = TwipsToPixels(rect.left, dpi_);
    const int top = TwipsToPixels(rect.top, dpi_);
    return RECT{left, top, left + TwipsToPixels(rect.width, dpi_), top + TwipsToPixels(rect.height, dpi_)};
}

void Control::Move(int left, int top, int width, int height) {
    rect_ = TwipsRect{left, top, width, height};
    if (!Handle()) return;
    if (held_) {
        movedWhileHeld_ = true;
        return;
    }
    const RECT px = PixelRect(rect_);
    MoveWindow(Handle(), px.left, px.top, px.right - px.left, px.bottom - px.top, TRUE);
}

void Control::SyncRectFromWindow() {
    RECT px{};
    if (!Handle() || !GetWindowRect(Handle(), &px)) return;
    if (HWND parent = GetParent(Handle()); parent && (GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_CHILD)) {
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&px), 2);
    }
    const RECT mine = PixelRect(rect_);
    auto keep = [this](int& twips, int wantedPixels, int actualPixels) {
        if (wantedPixels != actualPixels) twips = PixelsToTwips(actualPixels, dpi_);
    };
    keep(rect_.left, mine.left, px.left);
    keep(rect_.top, mine.top, px.top);
    keep(rect_.width, mine.right - mine.left, px.right - px.left);
    keep(rect_.height, mine.bottom - mine.top, px.bottom - px.top);
}

void Control::SetDpi(int dpi) {
    dpi_ = dpi;
    ApplyFont();
}

void Control::RescaleTo(int dpi) {
    SetDpi(dpi);
    if (!Handle()) return;
    const RECT px = PixelRect(rect_);
    MoveWindow(Handle(), px.left, px.top, px.right - px.left, px.bottom - px.top, TRUE);
}

std::wstring Control::Text() const {
    if (!Handle()) return {};
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
    return text;
}

void Control::SetText(const std::wstring& text) {
    if (Handle()) SetWindowTextW(Handle(), text.c_str());
}

void Control::Hold(bool held) {
    if (held_ == held) return;
    held_ = held;
    if (held || !Handle()) return;
    if (heldText_) {
        // Past the hooks on the window, which saw the text when it was set.
        const std::wstring text = std::move(*heldText_);
        heldText_.reset();
        Guarded(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    if (movedWhileHeld_) {
        movedWhileHeld_ = false;
        const RECT px = PixelRect(rect_);
        MoveWindow(Handle(), px.left, px.top, px.right - px.left, px.bottom - px.top, TRUE);
    }
}

std::optional<LRESULT> Control::HeldText(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        heldText_ = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
        return TRUE;
    case WM_GETTEXTLENGTH:
        if (heldText_) return static_cast<LRESULT>(heldText_->size());
        break;
    case WM_GETTEXT:
        if (heldText_ && wParam > 0 && lParam) {
            const size_t n = std::min(heldText_->size(), static_cast<size_t>(wParam) - 1);
            auto* out = reinterpret_cast<wchar_t*>(lParam);
            heldText_->copy(out, n);
            out[n] = L'\0';
            return static_cast<LRESULT>(n);
        }
        break;
    default:
        break;
    }
    return std::nullopt;
}

bool Control::Enabled() const { return Handle() && IsWindowEnabled(Handle()); }

void Control::SetEnabled(bool enabled) {
    if (Handle()) EnableWindow(Handle(), enabled ? TRUE : FALSE);
}

bool Control::Visible() const {
    return Handle() && (GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
}

void Control::SetVisible(bool visible) {
    if (Handle()) ShowWindow(Handle(), visible ? SW_SHOW : SW_HIDE);
}

void Control::SetToolTipText(const std::wstring& text) {
    toolTip_ = text;
    if (Form* form = OwnerForm(); form && Handle()) form->ToolTips().SetText(Handle(), text);
}

void Control::SetFont(const FontSpec& font) {
    font_ = font;
    ApplyFont();
}

void Control::ApplyFont() {
    if (!Handle()) return;
    UniqueFont font = CreateFontFor(font_, dpi_);
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    // The old font is deleted (with `font`) only once the window no longer uses it.
    hfont_.swap(font);
    OnFontChanged();
}

void Control::SetFocus() {
    if (Handle()) ::SetFocus(Handle());
}

void Control::ZOrder(bool toFront) {
    if (Handle()) {
        SetWindowPos(Handle(), toFront ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

}  // namespace varnicle::ui
