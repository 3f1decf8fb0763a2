#pragma once
// Base of every toolkit control: owns the window, keeps the twips rectangle
// as the source of truth and offers what all kinds share.
#include <windows.h>

#include <optional>
#include <string>

#include "ui/Font.h"
#include "platform/Handles.h"
#include "ui/Twips.h"

namespace varnicle::ui {

class Container;
class Form;

enum class Alignment { Left, Center, Right };

class Control {
public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    Control(Control&&) = delete;
    Control& operator=(Control&&) = delete;
    virtual ~Control();

    HWND Handle() const noexcept { return window_.get(); }
    // The wrapper of a toolkit window, or nullptr.
    static Control* FromHandle(HWND window) noexcept;

    // Twips, relative to the container's client area (a form: to the screen).
    void Move(int left, int top, int width, int height);
    void Move(const TwipsRect& rect) { Move(rect.left, rect.top, rect.width, rect.height); }
    int Left() const noexcept { return rect_.left; }
    int Top() const noexcept { return rect_.top; }
    int Width() const noexcept { return rect_.width; }
    int Height() const noexcept { return rect_.height; }
    void SetLeft(int left) { Move(left, rect_.top, rect_.width, rect_.height); }
    void SetTop(int top) { Move(rect_.left, top, rect_.width, rect_.height); }
    void SetWidth(int width) { Move(rect_.left, rect_.top, width, rect_.height); }
    void SetHeight(int height) { Move(rect_.left, rect_.top, rect_.width, height); }
    const TwipsRect& Rect() const noexcept { return rect_; }

    std::wstring Text() const;
    void SetText(const std::wstring& text);

    // While held, the control keeps changes of its text and size to itself
    // (what it is asked says them) and passes the last ones on to its window
    // when released.
    void Hold(bool held);

    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);

    const std::wstring& Tag() const noexcept { return tag_; }
    void SetTag(std::wstring tag) { tag_ = std::move(tag); }

    const std::wstring& ToolTipText() const noexcept { return toolTip_; }
    void SetToolTipText(const std::wstring& text);

    const FontSpec& Font() const noexcept { return font_; }
    void SetFont(const FontSpec& font);
    HFONT FontHandle() const noexcept { return hfont_.get(); }

    void SetFocus();
    // Brings the window to the front of its siblings, or sends it to the back.
    void ZOrder(bool toFront = true);

    int Dpi() const noexcept { return dpi_; }
    Container* Parent() const noexcept { return parent_; }
    virtual Form* OwnerForm() const noexcept;

    // "窗口消息的处理 (Button #3, WM_LBUTTONUP)": the words that say which
    // handler failed, for the failure's report.
    static std::wstring HandlerName(HWND window, UINT message);

protected:
    friend class Container;

    // Creates a native control (subclassed) or a window of a toolkit class
    // (whose class procedure is OwnWindowProc) as a child of the container.
    void CreateChild(Container& parent, const wchar_t* windowClass, DWORD style, DWORD exStyle,
                     const TwipsRect& rect, const std::wstring& text);
    // Creates a top-level window of a toolkit class; rect is relative to the screen.
    void CreateTopLevel(const wchar_t* windowClass, DWORD style, DWORD exStyle, const TwipsRect& rect,
                        const std::wstring& text, int dpi, FontSpec font);

    // Sees every message of the window. For a native control it runs before
    // the control's own procedure (Default passes on); for a toolkit window it
    // is the procedure (Default is DefWindowProcW).
    virtual LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
    // Sends a message straight to a native control's own procedure, past
    // ControlProc: for the wrapper's own queries and commands, which a
    // SendMessageW through the window's procedure chain makes many times dearer.
    LRESULT CallNative(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // Notifications the container passes on from this control.
    virtual void OnCommand(int /*code*/) {}
    virtual bool OnNotify(const NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
    virtual void OnScroll(int /*code*/) {}
    virtual HBRUSH OnCtlColor(HDC /*dc*/) { return nullptr; }
    virtual void OnMeasureItem(MEASUREITEMSTRUCT& /*item*/) {}
    virtual bool OnDrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }

    virtual void OnFontChanged() {}
    // Window rectangle in pixels for a twips rectangle.
    virtual RECT PixelRect(const TwipsRect& rect) const;
    // Takes over a size the user gave the window (a form being resized),
    // keeping the twips whenever they still map to the same pixels.
    void SyncRectFromWindow();
    // Converts the font again at another DPI, leaving the window where it is.
    void SetDpi(int dpi);
    // Converts the font and the twips rectangle again at another DPI.
    void RescaleTo(int dpi);

    static LRESULT CALLBACK OwnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Registers one toolkit window class (once per name) and returns its name.
    static const wchar_t* RegisterOwnClass(const wchar_t* name, UINT style, HBRUSH background);

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Guarded(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void Attach(HWND window);
    void Detach() noexcept;
    void Unsubclass(HWND window) noexcept;
    void ApplyFont();
    // Answers a text message of a held control; none for other messages.
    std::optional<LRESULT> HeldText(UINT message, WPARAM wParam, LPARAM lParam);

    UniqueWindow window_;
    Container* parent_ = nullptr;
    TwipsRect rect_;
    int dpi_ = 96;
    bool subclassed_ = false;
    WNDPROC nativeProc_ = nullptr;  // a subclassed native control's own procedure
    std::wstring tag_;
    std::wstring toolTip_;
    FontSpec font_;
    UniqueFont hfont_;
    bool held_ = false;
    bool movedWhileHeld_ = false;
    std::optional<std::wstring> heldText_;
};

}  // namespace varnicle::ui
