#include "ui/Control.h"

#include <commctrl.h>

#include <mutex>
#include <unordered_map>

#include "ui/Container.h"
#include "ui/Form.h"

namespace varnicle::ui {
namespace {

// What leads from a window to its wrapper: a table in the process (not a
// thunk or GWLP_USERDATA), which survives another module replacing the window
// procedure and forwarding to ours with CallWindowProcW. Every message to a
// toolkit window looks it up, so it must not cost a call into the system (a
// window property is a round trip to the Wine server).
class Wrappers {
public:
    static Wrappers& Instance() {
        static Wrappers wrappers;
        return wrappers;
    }
    void Set(HWND window, Control* control) {
        const std::lock_guard lock(mutex_);
        table_[window] = control;
    }
    void Remove(HWND window) noexcept {
        const std::lock_guard lock(mutex_);
        table_.erase(window);
    }
    Control* Find(HWND window) const {
        const std::lock_guard lock(mutex_);
        const auto found = table_.find(window);
        return found == table_.end() ? nullptr : found->second;
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<HWND, Control*> table_;
};

}  // namespace

Control::~Control() {
    if (HWND window = window_.release()) {
        // No virtual dispatch here: a form removes its own tooltip control before this runs.
        if (Form* form = parent_ ? parent_->OwnerForm() : nullptr; form && !toolTip_.empty()) {
            form->ToolTips().SetText(window, {});
        }
        if (subclassed_) RemoveWindowSubclass(window, &Control::SubclassProc, 0);
        Wrappers::Instance().Remove(window);
        DestroyWindow(window);
    }
}

Control* Control::FromHandle(HWND window) noexcept {
    return window ? Wrappers::Instance().Find(window) : nullptr;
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
    Wrappers::Instance().Set(window, this);
    nativeProc_ = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    subclassed_ = SetWindowSubclass(window, &Control::SubclassProc, 0, reinterpret_cast<DWORD_PTR>(this)) != FALSE;
}

void Control::Detach() noexcept {
    if (HWND window = window_.release()) {
        if (subclassed_) RemoveWindowSubclass(window, &Control::SubclassProc, 0);
        subclassed_ = false;
        nativeProc_ = nullptr;
        Wrappers::Instance().Remove(window);
    }
}

LRESULT CALLBACK Control::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR data) {
    auto* self = reinterpret_cast<Control*>(data);
    if (message == WM_NCDESTROY) {
        self->Detach();
        return DefSubclassProc(window, message, wParam, lParam);
    }
    return self->ControlProc(message, wParam, lParam);
}

LRESULT CALLBACK Control::OwnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Control*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (self) {
            self->window_.reset(window);
            Wrappers::Instance().Set(window, self);
        }
    }
    Control* self = FromHandle(window);
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        self->Detach();
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->ControlProc(message, wParam, lParam);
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
    return subclassed_ ? DefSubclassProc(Handle(), message, wParam, lParam)
                       : DefWindowProcW(Handle(), message, wParam, lParam);
}

LRESULT Control::CallNative(UINT message, WPARAM wParam, LPARAM lParam) const {
    return nativeProc_ ? CallWindowProcW(nativeProc_, Handle(), message, wParam, lParam)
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

std::wstring Control::Text() const {
    if (!Handle()) return {};
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
    return text;
}

void Control::SetText(const std::wstring& text) {
    if (Handle()) SetWindowTextW(Handle(), text.c_str());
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
