// Combo box, scroll bar, timer, pop-up menu, tooltips and the label pointer.
#include <windows.h>

#include <commctrl.h>

#include "UiFixture.h"
#include "ui/ComboBox.h"
#include "ui/Label.h"
#include "ui/PopupMenu.h"
#include "ui/ScrollBar.h"
#include "ui/TextBox.h"
#include "ui/Timer.h"

namespace varnicle::ui::test {
namespace {

TEST_F(UiTest, ComboChoiceFromCodeFiresClickLikeTheUsersChoice) {
    ComboBox combo;
    combo.Create(frame, TwipsRect{150, 150, 2500, 315}, L"(choose)");
    for (const wchar_t* entry : {L"Automatic", L"Manual", L"Disabled"}) combo.AddItem(entry);
    // Until a row is chosen the index is -1 and the box shows the text given to Create.
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.Text(), L"(choose)");
    EXPECT_EQ(combo.Height(), 315);

    // The handler reads the combo's own text, so the new choice must be in place before Click
    // runs; a Click fired too early would record "(choose)".
    std::wstring seen;
    combo.Click = [&] { seen = combo.Text(); };
    combo.SetListIndex(1);
    EXPECT_EQ(seen, L"Manual");
    EXPECT_EQ(combo.ListIndex(), 1);

    // Emptied so that "Manual" from the first half cannot stand in for a Click that never came.
    seen.clear();
    // CB_SETCURSEL moves the selection without notifying the parent, so the CBN_SELCHANGE that
    // follows has to be sent by hand, with the control id in the low word and the notification
    // code in the high word.
    SendMessageW(combo.Handle(), CB_SETCURSEL, 2, 0);  // as the drop-down list does for the user
    SendMessageW(frame.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo.Handle()), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo.Handle()));
    EXPECT_EQ(seen, L"Disabled");
}

TEST_F(UiTest, ScrollBarChangeFiresWhenTheValueMoves) {
    ScrollBar bar;
    bar.Create(frame, TwipsRect{150, 150, 255, 3000}, Orientation::Vertical);
    int changes = 0;
    bar.Change = [&] { ++changes; };
    bar.SetMax(100);
    EXPECT_EQ(changes, 0) << "the value did not move";

    // The steps run in order on one bar, each starting from the value the last one left, and
    // changes is the running total since the start. A step inserted in the middle shifts every
    // total after it.
    struct Step {
        const char* what;
        std::function<void()> act;
        int value;
        int changes;
    };
    // The value goes 80, 80, 50, 50, 60, 32767, 32760. Change counts movements of the value and
    // not calls: setting 80 twice adds one, and raising max from 50 to 32767 adds none because 50
    // still fits. The last step is one line up of 7, 32767 - 7 = 32760.
    const Step steps[] = {
        {"value from code", [&] { bar.SetValue(80); }, 80, 1},
        {"same value again", [&] { bar.SetValue(80); }, 80, 1},
        {"max below the value clamps it", [&] { bar.SetMax(50); }, 50, 2},
        {"max up to the classic limit", [&] { bar.SetMax(32767); }, 50, 2},
        {"min above the value clamps it", [&] { bar.SetMin(60); }, 60, 3},
        {"value beyond max is clamped", [&] { bar.SetValue(40000); }, 32767, 4},
        {"user line step", [&] { bar.SetSmallChange(7); SendMessageW(bar.Handle(), WM_KEYDOWN, VK_UP, 0); }, 32760,
         5},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(bar.Value(), step.value) << step.what;
        EXPECT_EQ(changes, step.changes) << step.what;
        // The native bar keeps its own position; it has to follow Value through clamping and code
        // changes too, or the thumb would be drawn in the wrong place.
        EXPECT_EQ(GetScrollPos(bar.Handle(), SB_CTL), bar.Value()) << step.what;
    }
}

TEST_F(UiTest, DraggingTheThumbFiresScrollThenOneChange) {
    ScrollBar bar;
    bar.Create(frame, TwipsRect{150, 150, 4000, 255}, Orientation::Horizontal);
    bar.SetMax(100);
    int scrolls = 0;
    int changes = 0;
    bar.Scroll = [&] { ++scrolls; };
    bar.Change = [&] { ++changes; };

    SCROLLBARINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetScrollBarInfo(bar.Handle(), OBJID_CLIENT, &info));
    // rcScrollBar is in screen coordinates, so only differences of its edges are used; they give
    // positions inside the bar, which is what the mouse messages carry. The thumb's ends are
    // already relative to the bar.
    const int y = (info.rcScrollBar.bottom - info.rcScrollBar.top) / 2;
    const int grab = (info.xyThumbTop + info.xyThumbBottom) / 2;
    const int middle = (info.rcScrollBar.right - info.rcScrollBar.left) / 2;
    // The bar's tracking loop reads the moves and the release from the queue.
    PostMessageW(bar.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab + 10, y));
    PostMessageW(bar.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(middle, y));
    PostMessageW(bar.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(middle, y));
    // Sent last, after the moves and the release are queued: the native bar tracks the mouse
    // inside this call and returns only when it has read the release.
    SendMessageW(bar.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab, y));
    Form::DoEvents();

    // How many Scroll events a drag gives is left open, but it must end in exactly one Change.
    EXPECT_GE(scrolls, 1);
    EXPECT_EQ(changes, 1);
    // The middle of a 0 to 100 bar is near 50; the wide bounds allow for the arrows, the thumb's
    // width and where it was grabbed.
    EXPECT_GT(bar.Value(), 30);
    EXPECT_LT(bar.Value(), 70);
    EXPECT_EQ(GetScrollPos(bar.Handle(), SB_CTL), bar.Value());
}

TEST_F(UiTest, TextBoxKeysComeBeforeTheEditAndCanBeChangedOrSwallowed) {
    TextBox box;
    box.Create(frame, TwipsRect{150, 150, 3000, 315});
    int changes = 0;
    int downs = 0;
    box.Change = [&] { ++changes; };
    box.KeyDown = [&](int& key, int) {
        ++downs;
        if (key == VK_DELETE) key = 0;
    };
    // KeyPress gets the character by reference: 0 drops it, another value replaces it. From a, x,
    // b the edit therefore receives a and B, which makes two changes.
    box.KeyPress = [](wchar_t& key) {
        if (key == L'x') key = 0;
        if (key == L'b') key = L'B';
    };
    for (const wchar_t key : {L'a', L'x', L'b'}) SendMessageW(box.Handle(), WM_CHAR, key, 0);
    EXPECT_EQ(box.Text(), L"aB");
    EXPECT_EQ(changes, 2);
    // Selects the "a", so a Delete that got through would leave "B" and the last check would
    // notice.
    SendMessageW(box.Handle(), EM_SETSEL, 0, 1);
    SendMessageW(box.Handle(), WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(box.Text(), L"aB") << "the swallowed Delete did not reach the edit";
}

TEST_F(UiTest, TimerTicksWhileTheQueueIsServedAndStopsWhenDisabled) {
    Timer timer;
    int ticks = 0;
    timer.Tick = [&] { ++ticks; };
    timer.SetInterval(30);
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }, 3000));
    timer.SetEnabled(false);
    // Taken after disabling, so ticks that came before it do not count; the pump then spans
    // several intervals in which a live timer would tick again.
    const int stopped = ticks;
    Pump(150);
    EXPECT_EQ(ticks, stopped);
}

// Ends the next menu loop of a window: keys pick the first item, or the menu is cancelled.
struct MenuDriver {
    // Read when the menu loop starts, so it must be set before Show is called, which does not
    // return until the menu has closed.
    static inline bool choose = false;
    // Windows sends WM_ENTERMENULOOP to the menu's owner as the loop begins. The input is posted
    // and not sent, so it waits in the queue until that loop reads it. Every message still goes on
    // to the form.
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
        if (message == WM_ENTERMENULOOP) {
            if (choose) {
                PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
                PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
            } else {
                PostMessageW(window, WM_CANCELMODE, 0, 0);
            }
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }
};

TEST_F(UiTest, PopupMenuItemsFireClickFromTheMenuAndFromFormCommands) {
    PopupMenu menu;
    menu.Create(form);
    int clicked = -1;
    // The reference is used again after more items are added, so Add must not move the items that
    // already exist.
    MenuItem& refresh = menu.Add(L"Refresh");
    refresh.Click = [&] { clicked = 100; };
    menu.AddSeparator();
    MenuItem& profiles = menu.Add(L"Profiles");
    for (int index = 0; index < 3; ++index) {  // an indexed array of items in a submenu
        // The index is captured by value, since each item must remember its own number after the
        // loop has moved on; clicked is shared by reference.
        profiles.Add(L"profile " + std::to_wstring(index)).Click = [&clicked, index] { clicked = index; };
    }

    // A menu choice arrives as WM_COMMAND with the item's id in the low word and 0 in the high
    // word. The item here sits in a submenu, so the form has to find it below the top level.
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(profiles.Item(2).Id(), 0), 0);
    EXPECT_EQ(clicked, 2);
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(refresh.Id(), 0), 0);
    EXPECT_EQ(clicked, 100);

    SetWindowSubclass(form.Handle(), &MenuDriver::Proc, 1, 0);
    // Reset from 100, or the check after the cancelled menu could not tell an old click from a new
    // one.
    clicked = -1;
    MenuDriver::choose = false;
    EXPECT_EQ(menu.Show(), 0);
    EXPECT_EQ(clicked, -1);
    MenuDriver::choose = true;
    // Down highlights the first item and Return picks it. Show returns the chosen item's id, or 0
    // when the menu was cancelled.
    EXPECT_EQ(menu.Show(), refresh.Id());
    EXPECT_EQ(clicked, 100);
    RemoveWindowSubclass(form.Handle(), &MenuDriver::Proc, 1);
}

TEST_F(UiTest, ToolTipTextChangesAnyTimeEvenInsideAMouseHandler) {
    Label header;
    header.Create(frame, TwipsRect{150, 150, 1500, 285}, L"Name");
    const auto tools = [&] { return SendMessageW(form.ToolTipHandle(), TTM_GETTOOLCOUNT, 0, 0); };

    header.SetToolTipText(L"sorted by name");
    EXPECT_EQ(form.ToolTips().Text(header.Handle()), L"sorted by name");
    EXPECT_EQ(header.ToolTipText(), L"sorted by name");
    // The handler gets x in twips: the move to pixel 2 is 30 twips at 96 dpi, below 300, so the
    // text changes while the mouse message is still being handled.
    header.MouseMove = [&](int, int, float x, float) {
        header.SetToolTipText(x < 300 ? L"drag to resize" : L"sorted by name");
    };
    SendMessageW(header.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 5));
    EXPECT_EQ(form.ToolTips().Text(header.Handle()), L"drag to resize");
    // A new text updates the registered tool instead of adding a second one; an empty text removes
    // it.
    EXPECT_EQ(tools(), 1);
    header.SetToolTipText({});
    EXPECT_EQ(tools(), 0);
}

TEST_F(UiTest, LabelShowsTheChosenMousePointer) {
    Label header;
    header.Create(frame, TwipsRect{150, 150, 1500, 285}, L"Name");
    header.SetBorder(true);
    EXPECT_TRUE(header.Border());
    const struct {
        MousePointer pointer;
        LPCWSTR cursor;
    } cases[] = {{MousePointer::SizeWE, IDC_SIZEWE}, {MousePointer::Arrow, IDC_ARROW}};
    for (const auto& c : cases) {
        header.SetMousePointer(c.pointer);
        // Clears the cursor first, so the one found afterwards can only have been set by the
        // label's answer to WM_SETCURSOR.
        SetCursor(nullptr);
        SendMessageW(header.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(header.Handle()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        // The system cursors are shared and loading one again gives the same handle, so comparing
        // handles is enough.
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, c.cursor));
    }
}

}  // namespace
}  // namespace varnicle::ui::test
