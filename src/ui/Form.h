#pragma once
// A top-level window: caption, icon, resizable, created centred on the screen.
#include <functional>
#include <string>
#include <vector>

#include "ui/Container.h"
#include "ui/KeyboardNavigation.h"
#include "ui/ToolTip.h"

namespace varnicle::ui {

inline constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED, newer than the headers' target

class PopupMenu;

class Form : public Container {
public:
    Form() = default;
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    Form(Form&&) = delete;
    Form& operator=(Form&&) = delete;

    // Width and height are outer sizes (border and caption included).
    void Create(const std::wstring& caption, int widthTwips, int heightTwips, bool maximizeBox = true);
    void SetIcon(HICON icon);  // not owned; the program keeps it alive

    // Fires Load before the first showing, then Resize once it is visible.
    // A Load that hides or closes the form keeps it from being shown.
    void Show();
    void Hide();
    // As the close box: Unload may cancel; otherwise the window is destroyed.
    void Close();
    bool Minimized() const;
    // The smallest outer size the user can give the window by its frame (and
    // code by moving it); a maximised window takes the screen's work area.
    void SetMinimumSize(int widthTwips, int heightTwips);

    // Client area in twips.
    int ScaleWidth() const;
    int ScaleHeight() const;
    // Height in twips of the text (one line per line break) in the form's font.
    int TextHeight(const std::wstring& text) const;

    // Runs the asynchronous procedure calls queued to the thread and serves
    // every message waiting in its queue, then returns. Throws
    // std::logic_error inside a PaintsOnly scope, as Run does.
    static void DoEvents();
    // Runs the message loop until this form is destroyed; it waits
    // alertably, so queued asynchronous procedure calls run too.
    int Run();

    ToolTip& ToolTips() noexcept { return toolTip_; }
    HWND ToolTipHandle() const noexcept { return toolTip_.Handle(); }
    Form* OwnerForm() const noexcept override;

    std::function<void()> Load;
    std::function<void()> Resize;
    std::function<void(bool& cancel)> Unload;
    // A key pressed in the form or in any of its controls, before the
    // control sees it (as a dialog's accelerators are): the form's own keys,
    // wherever the focus is. Setting keyCode to 0 swallows the key. A
    // dropped-down list of a combo box keeps its keys. What it leaves of Tab,
    // Shift+Tab and Alt with an access key moves through the form (Navigation).
    std::function<void(int& keyCode, int shift)> KeyPreview;

    // Tab order and access keys of the form's controls.
    KeyboardNavigation& Navigation() noexcept { return navigation_; }
    const KeyboardNavigation& Navigation() const noexcept { return navigation_; }

    // The window moved to a monitor of another scale: controls and fonts are
    // converted again at `dpi`, the window takes the system's rectangle.
    void OnDpiChanged(int dpi, const RECT& suggested);

protected:
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class PopupMenu;
    static const wchar_t* ClassName();
    // Offers a key message taken from the queue to the form of its window;
    // true when the form swallowed it.
    static bool PreviewKey(const MSG& message);
    void AddMenu(PopupMenu* menu) { menus_.push_back(menu); }
    void RemoveMenu(PopupMenu* menu);
    int NextCommandId() noexcept { return nextCommand_++; }
    bool DispatchMenuCommand(int id);

    ToolTip toolTip_;
    KeyboardNavigation navigation_{*this};
    std::vector<PopupMenu*> menus_;
    int nextCommand_ = 0x1000;
    bool loaded_ = false;
    bool shown_ = false;
    bool running_ = false;
    bool stayHidden_ = false;
    int minWidth_ = 0;   // twips; 0: the system's own minimum
    int minHeight_ = 0;
};

}  // namespace varnicle::ui
