// The window's layout at different sizes, the sideways scroll of the table
// and the lower panel, and column widths dragged at the headers' edges.
#include "LayoutChecks.h"
#include "TableFixture.h"
#include "WindowPicture.h"

using namespace varnicle;
using namespace varnicle::test;

namespace {

class LayoutTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        LoadRows(12);
    }
    void Resize(int width, int height = 5790) {
        form.Move(form.Left(), form.Top(), width, height);
        ui::Form::DoEvents();
    }
    void HScroll(int code) {
        SendMessageW(form.Handle(), WM_HSCROLL, static_cast<WPARAM>(code),
                     reinterpret_cast<LPARAM>(form.Table().HScroll1.Handle()));
    }
    void HeaderMouse(size_t k, UINT message, WPARAM keys, int xPixels) {
        Mouse(form.Table().Label1[k].Handle(), message, keys, xPixels, 5);
    }
    // The column rule: each list starts 285 twips before its left neighbour
    // ends; headers stand over their lists without that hidden part.
    void ExpectColumnGeometry() {
        for (size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(form.Table().List1[i + 1].Left(), form.Table().List1[i].Left() + form.Table().List1[i].Width() - 285);
            EXPECT_EQ(form.Table().Label1[i].Left(), form.Table().List1[i].Left());
            EXPECT_EQ(form.Table().Label1[i].Width(), form.Table().List1[i].Width() - 285);
        }
        EXPECT_EQ(form.Table().Label1[5].Left(), form.Table().List1[5].Left());
        EXPECT_EQ(form.Table().Label1[5].Width(), form.Table().List1[5].Width());
    }
    int TableRight() const { return form.Table().List1[5].Left() + form.Table().List1[5].Width(); }
};

TEST_F(LayoutTest, AWideWindowStacksTheBandsWithoutScrollBars) {
    Resize(14000, 7000);
    EXPECT_FALSE(form.Table().HScroll1.Visible());
    EXPECT_FALSE(form.Table().VScroll1.Visible());
    EXPECT_EQ(form.Table().Frame1.Left(), 0);
    EXPECT_EQ(view.Frame2().Left(), 0);
    EXPECT_EQ(form.Table().Frame1.Width(), TableRight() + 50);
    EXPECT_EQ(form.Table().Frame1.Height(), 7000 - (930 + 800));
    EXPECT_EQ(form.Table().HScroll1.Top(), form.Table().Frame1.Height());
    EXPECT_EQ(form.Table().HScroll1.Width(), 13900);
    EXPECT_EQ(view.Frame2().Top(), form.Table().Frame1.Height() + 240);
    for (const auto& list : form.Table().List1) EXPECT_EQ(list.Height(), form.Table().Frame1.Height() - 390);
    EXPECT_EQ(form.Table().VScroll1.Max(), 12);
    EXPECT_EQ(GetFocus(), form.Table().List1[0].Handle()) << "the reload left it in the table, the layout keeps it";
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(LayoutTest, TheWindowIsNeverLowerThan3400Twips) {
    Resize(11880, 2000);
    EXPECT_EQ(form.Height(), 3400);
    RECT rect{};
    GetWindowRect(form.Handle(), &rect);
    EXPECT_EQ(rect.bottom - rect.top, ui::TwipsToPixels(3400, form.Dpi()));
    EXPECT_EQ(form.Table().Frame1.Height(), 3400 - 1730);
}

TEST_F(LayoutTest, ANarrowWindowKeepsTheSixColumnsAndScrollsATableWiderStillSideways) {
    // At its smallest the window shows every control of the lower panel and
    // all six headers: the description and path columns give up width.
    Resize(8000);
    EXPECT_GT(form.Width(), 8000) << "the smallest width shows the lower panel's controls";
    EXPECT_FALSE(form.Table().HScroll1.Visible());
    EXPECT_LE(TableRight(), form.ScaleWidth());
    EXPECT_LT(form.Table().List1[2].Width(), 3405);
    ExpectColumnGeometry();

    // A header dragged wide: the growing columns go down to their least, the rest scrolls.
    const int edge = ui::TwipsToPixels(form.Table().Label1[0].Width(), form.Dpi()) - 2;
    HeaderMouse(0, WM_MOUSEMOVE, MK_LBUTTON, edge);
    HeaderMouse(0, WM_LBUTTONUP, 0, edge + ui::TwipsToPixels(6000, form.Dpi()));  // laid out again at once
    const int width = form.Width();
    EXPECT_EQ(form.Table().List1[2].Width(), 1500);
    EXPECT_EQ(form.Table().List1[3].Width(), 1500);
    const int max = form.Table().Frame1.Width() - width + 100;
    ASSERT_TRUE(form.Table().HScroll1.Visible());
    EXPECT_EQ(form.Table().HScroll1.Min(), 45);
    EXPECT_EQ(form.Table().HScroll1.Max(), max);
    EXPECT_EQ(form.Table().HScroll1.Value(), 45);
    EXPECT_EQ(form.Table().Frame1.Left(), -45);
    EXPECT_EQ(view.Frame2().Left(), 0) << "the lower panel's controls fit: it stays";
    EXPECT_TRUE(form.Table().VScroll1.Visible());
    EXPECT_EQ(form.Table().VScroll1.Left(), width - 240 - 100);
    EXPECT_EQ(form.Table().VScroll1.Top(), 390 + 30);
    EXPECT_EQ(form.Table().VScroll1.Height(), form.Table().List1[0].Height() - 60);

    // At the right end the last column's own scroll bar is in view.
    HScroll(SB_RIGHT);
    EXPECT_EQ(form.Table().HScroll1.Value(), max);
    EXPECT_EQ(form.Table().Frame1.Left(), -max);
    EXPECT_EQ(view.Frame2().Left(), 0);
    EXPECT_FALSE(form.Table().VScroll1.Visible());
    // The stand-in bar shows while the table's right edge is out of view.
    const int edgeInView = form.Table().Frame1.Width() - width;
    form.Table().HScroll1.SetValue(edgeInView - 1);
    EXPECT_TRUE(form.Table().VScroll1.Visible());
    form.Table().HScroll1.SetValue(edgeInView);
    EXPECT_FALSE(form.Table().VScroll1.Visible());
    HScroll(SB_LINELEFT);
    EXPECT_EQ(form.Table().HScroll1.Value(), edgeInView - 100);
    EXPECT_TRUE(form.Table().VScroll1.Visible());

    // The search panel stays with the lower panel, in its band; a new layout scrolls back.
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(view.SearchColumn().Id(), 0), 0);
    EXPECT_EQ(form.Table().Frame5.Left(), view.Frame2().Left() + 75);
    HScroll(SB_PAGERIGHT);
    EXPECT_EQ(form.Table().Frame5.Left(), view.Frame2().Left() + 75);
    Resize(width + 500);
    EXPECT_EQ(form.Table().HScroll1.Value(), 45);
    EXPECT_EQ(form.Table().Frame5.Left(), view.Frame2().Left() + 75);
    EXPECT_EQ(form.Table().Frame5.Top(), view.Frame2().Top() - form.Table().Frame5.Height());
}

// A window of 640 by 480 pixels asked for: the window keeps its smallest
// width, and the six headers, the lower panel's controls and the profile
// name show whole (kept as a picture).
TEST_F(LayoutTest, At640By480TheSixHeadersAndTheControlsAreOnScreen) {
    Resize(ui::PixelsToTwips(640, form.Dpi()), ui::PixelsToTwips(480, form.Dpi()));
    ExpectNothingCutOffOrOverlapping(form);
    RECT client{};
    GetClientRect(form.Handle(), &client);
    MapWindowPoints(form.Handle(), HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    for (size_t c = 0; c < form.Table().Label1.size(); ++c) {
        RECT r{};
        GetWindowRect(form.Table().Label1[c].Handle(), &r);
        EXPECT_TRUE(r.left >= client.left && r.right <= client.right && r.top >= client.top && r.bottom <= client.bottom)
            << "header " << c << " off the client area";
        EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN));
    }
    KeepWindowPicture(form.Handle(), L"main-window-640x480.bmp");
}

TEST_F(LayoutTest, DraggingAHeaderEdgeMovesOnlyTheHeaderUntilTheRelease) {
    const int listWidth = form.Table().List1[1].Width();
    const int edge = ui::TwipsToPixels(form.Table().Label1[1].Width(), form.Dpi()) - 2;
    HeaderMouse(1, WM_MOUSEMOVE, 0, 5);
    EXPECT_EQ(form.Table().Label1[1].Pointer(), ui::MousePointer::Default);
    HeaderMouse(1, WM_MOUSEMOVE, 0, edge);
    EXPECT_EQ(form.Table().Label1[1].Pointer(), ui::MousePointer::SizeWE);
    EXPECT_FALSE(form.Table().Command6.Visible());  // no button held

    HeaderMouse(1, WM_LBUTTONDOWN, MK_LBUTTON, edge);
    HeaderMouse(1, WM_MOUSEMOVE, MK_LBUTTON, edge + 20);
    const int x = static_cast<int>(Twips(edge + 20));
    ASSERT_TRUE(form.Table().Command6.Visible());
    EXPECT_EQ(form.Table().Command6.Tag(), L"1");
    EXPECT_EQ(form.Table().Label1[1].Width(), x);
    EXPECT_EQ(form.Table().Command6.Left(), form.Table().Label1[1].Left() + x);
    EXPECT_EQ(form.Table().Command6.Height(), form.Table().Frame1.Height());
    EXPECT_EQ(form.Table().List1[1].Width(), listWidth);

    HeaderMouse(1, WM_LBUTTONUP, 0, edge + 20);
    EXPECT_FALSE(form.Table().Command6.Visible());
    EXPECT_EQ(form.Table().List1[1].Width(), x + 285);
    EXPECT_EQ(form.Table().List1[2].Left(), form.Table().Label1[1].Left() + x);
    ExpectColumnGeometry();
    EXPECT_EQ(form.Table().Frame1.Width(), TableRight() + 50);
}

TEST_F(LayoutTest, DragNearTheLeftEdgeReleasesAtOnceAndAReleaseCloserStillIsIgnored) {
    const int edge = ui::TwipsToPixels(form.Table().Label1[2].Width(), form.Dpi()) - 2;
    HeaderMouse(2, WM_MOUSEMOVE, MK_LBUTTON, edge);
    ASSERT_TRUE(form.Table().Command6.Visible());
    // At x <= 50 the drag ends where the pointer is.
    HeaderMouse(2, WM_MOUSEMOVE, MK_LBUTTON, 3);
    const int x = static_cast<int>(Twips(3));
    ASSERT_LE(x, 50);
    EXPECT_FALSE(form.Table().Command6.Visible());
    EXPECT_EQ(form.Table().List1[2].Width(), x + 285);
    ExpectColumnGeometry();

    // A release at x <= 25 changes nothing and leaves the drag open.
    HeaderMouse(2, WM_MOUSEMOVE, MK_LBUTTON, 8);
    ASSERT_TRUE(form.Table().Command6.Visible());
    const int lineLeft = form.Table().Command6.Left();
    const int nextLeft = form.Table().List1[3].Left();
    HeaderMouse(2, WM_LBUTTONUP, 0, 1);
    ASSERT_LE(Twips(1), 25.0f);
    EXPECT_TRUE(form.Table().Command6.Visible());
    EXPECT_EQ(form.Table().Command6.Left(), lineLeft);
    EXPECT_EQ(form.Table().List1[3].Left(), nextLeft);
    // A move without the button ends it there.
    HeaderMouse(2, WM_MOUSEMOVE, 0, 40);
    EXPECT_FALSE(form.Table().Command6.Visible());
    EXPECT_EQ(form.Table().List1[2].Width(), static_cast<int>(Twips(40)) + 285);
}

TEST_F(LayoutTest, TheLastHeaderTakesTheFullWidthOfItsList) {
    const int edge = ui::TwipsToPixels(form.Table().Label1[5].Width(), form.Dpi()) - 2;
    HeaderMouse(5, WM_MOUSEMOVE, MK_LBUTTON, edge);
    HeaderMouse(5, WM_LBUTTONUP, 0, 100);
    const int x = static_cast<int>(Twips(100));
    EXPECT_EQ(form.Table().List1[5].Width(), x + 285);
    EXPECT_EQ(form.Table().Label1[5].Width(), x + 285);
    ExpectColumnGeometry();
    EXPECT_EQ(form.Table().Frame1.Width(), TableRight() + 50);
}

TEST_F(LayoutTest, AVeryWideTableKeepsTheScrollRangeWithinSixteenBits) {
    // The window wider than its design, so that the widened table's range
    // stays within 16 bits until the test narrows it (its columns keep their
    // own widths there).
    Resize(18000);
    const int edge = ui::TwipsToPixels(form.Table().Label1[5].Width(), form.Dpi()) - 2;
    const int x = ui::TwipsToPixels(37000, form.Dpi());
    HeaderMouse(5, WM_MOUSEMOVE, MK_LBUTTON, edge);
    HeaderMouse(5, WM_LBUTTONUP, 0, x);
    const int wide = form.Table().Frame1.Width();
    ASSERT_GT(wide, 40000);

    // A range of exactly 32768 is cut to 32767; the columns stay as they are.
    Resize(wide + 100 - 32768);
    ASSERT_GT(form.Width(), 11880);
    EXPECT_EQ(form.Table().HScroll1.Max(), 32767);
    EXPECT_EQ(form.Table().List1[5].Width(), static_cast<int>(Twips(x)) + 285);
    EXPECT_TRUE(prompter.shown.empty());

    // Any wider range: every list falls back to 6540 twips.
    Resize(wide + 100 - 32768 - 15);  // a pixel narrower
    for (const auto& list : form.Table().List1) EXPECT_EQ(list.Width(), 6540);
    ExpectColumnGeometry();
    EXPECT_EQ(form.Table().HScroll1.Max(), TableRight() - form.Width() + 100);
    EXPECT_TRUE(form.Table().HScroll1.Visible());
}

}  // namespace

namespace {

// The topmost visible child of a window at a point given in twips of its client area.
HWND TopChildAt(const ui::Control& parent, int xTwips, int yTwips) {
    const POINT at{ui::TwipsToPixels(xTwips, parent.Dpi()), ui::TwipsToPixels(yTwips, parent.Dpi())};
    return ChildWindowFromPointEx(parent.Handle(), at, CWP_SKIPINVISIBLE);
}

TEST_F(LayoutTest, OverlappingControlsShowInTheirStackingOrder) {
    // Each column covers its left neighbour's scroll bar.
    for (size_t i = 1; i < 6; ++i) {
        const auto& list = form.Table().List1[i];
        EXPECT_EQ(TopChildAt(form.Table().Frame1, list.Left() + 100, list.Top() + 100), list.Handle()) << i;
    }
    // The open search panel lies over the lower panel's controls.
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(view.SearchColumn().Id(), 0), 0);
    EXPECT_EQ(TopChildAt(form, form.Table().Frame5.Left() + 500, form.Table().Frame5.Top() + 300), form.Table().Frame5.Handle());
    // The drag line lies over the columns.
    const int edge = ui::TwipsToPixels(form.Table().Label1[0].Width(), form.Dpi()) - 2;
    HeaderMouse(0, WM_MOUSEMOVE, MK_LBUTTON, edge);
    ASSERT_TRUE(form.Table().Command6.Visible());
    EXPECT_EQ(TopChildAt(form.Table().Frame1, form.Table().Command6.Left() + 30, 1000), form.Table().Command6.Handle());
}

}  // namespace
