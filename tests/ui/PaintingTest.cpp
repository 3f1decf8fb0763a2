// What the toolkit paints itself, and the frame procedure being replaced by
// one that paints the lists and forwards the rest.
#include "UiFixture.h"
#include "ui/Button.h"
#include "ui/ListBox.h"
#include "ui/ScrollBar.h"
#include "ui/Shape.h"
#include "ui/TextBox.h"

namespace varnicle::ui::test {
namespace {

// Controls are built on the fixture's frame and judged by what reaches the screen or the frame's
// window procedure. The first test sets colours and reads single pixels back through PixelAt,
// which forces a repaint before each read. The second puts ReplacedFrame::Proc over the frame's
// procedure, then drives a list, a text box and a scroll bar to see that their events still
// arrive. Proc works from static state, so the test sets the list handle and the counter before
// the swap, and it puts the old procedure back at the end.
TEST_F(UiTest, ControlsPaintTheirColours) {
    ListBox list;
    list.Create(frame, TwipsRect{150, 150, 3000, 3000});
    list.SetBackColor(RGB(250, 240, 200));
    for (const wchar_t* row : {L"plain", L"flagged", L"plain"}) list.AddItem(row);
    list.SetSelected(1, true);
    Button bar;
    bar.Create(frame, TwipsRect{3300, 150, 150, 3000});
    bar.SetBackColor(RGB(0, 0, 0));
    Shape progress;
    progress.Create(frame, TwipsRect{3600, 150, 3000, 300});
    progress.SetBackColor(RGB(0, 192, 0));
    progress.SetFilled(true);

    // Row height depends on font and DPI, so it is asked of the list and the sample points are
    // derived from it.
    const int row = static_cast<int>(SendMessageW(list.Handle(), LB_GETITEMHEIGHT, 0, 0));
    struct Case {
        const char* what;
        HWND window;
        POINT at;
        COLORREF color;
    };
    // With a row height of 16 the list points are (64, 8), (64, 24) and (64, 80): the middle of
    // row 0, the middle of row 1, and a spot past the three rows, which end at 48. The other two
    // points are the centres of their controls.
    const Case cases[] = {
        {"unflagged row", list.Handle(), {row * 4, row / 2}, RGB(250, 240, 200)},
        {"flagged row", list.Handle(), {row * 4, row + row / 2}, GetSysColor(COLOR_HIGHLIGHT)},
        {"below the rows", list.Handle(), {row * 4, row * 5}, RGB(250, 240, 200)},
        {"black bar", bar.Handle(), {px(75), px(1500)}, RGB(0, 0, 0)},
        {"filled shape", progress.Handle(), {px(1500), px(150)}, RGB(0, 192, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PixelAt(c.window, c.at.x, c.at.y), c.color) << c.what;
    }
}

// Stands in for the module that paints the table: it takes the lists'
// WM_DRAWITEM and forwards everything else to the frame's own procedure.
struct ReplacedFrame {
    // Static, because a window procedure is called without an object that could carry this state.
    static inline WNDPROC previous = nullptr;
    static inline HWND list = nullptr;
    static inline int drawn = 0;
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // The message is tested first: lParam points to a DRAWITEMSTRUCT only for WM_DRAWITEM, so
        // the cast must not be read for anything else.
        if (message == WM_DRAWITEM && reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem == list) {
            ++drawn;
            return TRUE;
        }
        // The value returned by SetWindowLongPtrW may be a handle rather than a plain function
        // address, so it has to go through CallWindowProcW.
        return CallWindowProcW(previous, window, message, wParam, lParam);
    }
};

TEST_F(UiTest, ReplacedFrameProcedureGetsDrawItemAndForwardsTheRest) {
    ListBox list;
    list.Create(frame, TwipsRect{150, 150, 3000, 3000});
    for (const wchar_t* row : {L"a", L"b", L"c"}) list.AddItem(row);
    TextBox text;
    text.Create(frame, TwipsRect{3300, 150, 2000, 300});
    ScrollBar scroll;
    scroll.Create(frame, TwipsRect{3300, 600, 2000, 255}, Orientation::Horizontal);

    ReplacedFrame::list = list.Handle();
    ReplacedFrame::drawn = 0;
    ReplacedFrame::previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(frame.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReplacedFrame::Proc)));

    // RDW_UPDATENOW paints before the call returns, so the counter can be checked without pumping
    // messages.
    RedrawWindow(list.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GE(ReplacedFrame::drawn, 3) << "every row asks the replacement to draw it";

    int clicks = 0;
    int changes = 0;
    int scrolled = 0;
    list.Click = [&] { ++clicks; };
    text.Change = [&] { ++changes; };
    scroll.Change = [&] { ++scrolled; };
    const int row = static_cast<int>(SendMessageW(list.Handle(), LB_GETITEMHEIGHT, 0, 0));
    // One pixel into the second row: with a height of 16, y is 17 and falls in row 1, which is the
    // index expected below.
    SendMessageW(list.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, row + 1));
    SendMessageW(list.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, row + 1));
    text.SetText(L"changed");
    SendMessageW(scroll.Handle(), WM_KEYDOWN, VK_RIGHT, 0);  // the bar sends WM_HSCROLL to the frame

    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_TRUE(list.Selected(1));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(scrolled, 1);
    EXPECT_EQ(scroll.Value(), 1);

    // Done before the local controls and the frame are destroyed, so their last messages reach the
    // frame's own procedure directly.
    SetWindowLongPtrW(frame.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ReplacedFrame::previous));
}

}  // namespace
}  // namespace varnicle::ui::test
