// The main window maximised and resized for real (ShowWindow, SetWindowPos):
// a wider window widens the description and path columns, a higher one the
// rows; one no wider than the design takes room from those two so that the
// state and start columns stay in view; and the system keeps the window from
// getting smaller than its minimum, where every header and control shows.
#include "LayoutChecks.h"
#include "TableFixture.h"

#include <array>
#include <cstdlib>

using namespace varnicle;
using namespace varnicle::test;

namespace {

class GrowthTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        LoadRows(40);
        designWidths = Widths();
        designRowsHeight = form.Table().List1[0].Height();
    }
    void SetOuterPixels(int width, int height) {
        SetWindowPos(form.Handle(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        ui::Form::DoEvents();
    }
    void Resize(int width, int height = 5790) {
        form.Move(form.Left(), form.Top(), width, height);
        ui::Form::DoEvents();
    }
    std::array<int, 6> Widths() const {
        std::array<int, 6> widths{};
        for (size_t i = 0; i < 6; ++i) widths[i] = form.Table().List1[i].Width();
        return widths;
    }
    int TableRight() const { return form.Table().List1[5].Left() + form.Table().List1[5].Width(); }
    // The columns after a window of this width grew: only description and
    // path wider, by halves of the same room; the table reaches the client
    // area's right edge without passing it.
    void ExpectGrownColumns() {
        const std::array<int, 6> now = Widths();
        for (size_t i : {0u, 1u, 4u, 5u}) EXPECT_EQ(now[i], designWidths[i]) << "column " << i;
        const int grownDescription = now[2] - designWidths[2];
        const int grownPath = now[3] - designWidths[3];
        EXPECT_GT(grownDescription, 0);
        EXPECT_LE(std::abs(grownDescription - grownPath), 1) << grownDescription << " and " << grownPath;
        EXPECT_LE(TableRight(), form.ScaleWidth());
        EXPECT_GE(TableRight(), form.ScaleWidth() - ui::PixelsToTwips(16, form.Dpi()))
            << "no stretch of empty room beside the last column";
        EXPECT_EQ(form.Table().Frame1.Width(), TableRight() + 50);
        EXPECT_FALSE(form.Table().HScroll1.Visible());
        EXPECT_FALSE(form.Table().VScroll1.Visible());
    }
    void ExpectDesignColumns() { EXPECT_EQ(Widths(), designWidths); }
    // The columns of a window no wider than the design: description and path
    // give up room, by halves of the same room, from their own widths
    // (`own2`, `own3`); the others keep theirs; the table ends inside the
    // client area, with nothing to scroll sideways.
    void ExpectFittedColumns(int own2, int own3) {
        const std::array<int, 6> now = Widths();
        for (size_t i : {0u, 4u, 5u}) EXPECT_EQ(now[i], designWidths[i]) << "column " << i;
        const int gave2 = own2 - now[2], gave3 = own3 - now[3];
        EXPECT_GE(gave2, 0);
        EXPECT_LE(std::abs(gave2 - gave3), 1) << gave2 << " and " << gave3;
        EXPECT_LE(TableRight(), form.ScaleWidth());
        EXPECT_FALSE(form.Table().HScroll1.Visible());
    }
    // Each column starts where the one to its left ends less its hidden
    // scroll bar; each header stands over its column.
    void ExpectColumnGeometry() {
        const auto& table = form.Table();
        for (size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(table.List1[i + 1].Left(), table.List1[i].Left() + table.List1[i].Width() - 285);
            EXPECT_EQ(table.Label1[i].Left(), table.List1[i].Left());
            EXPECT_EQ(table.Label1[i].Width(), table.List1[i].Width() - 285);
        }
        EXPECT_EQ(table.Label1[5].Width(), table.List1[5].Width());
    }

    std::array<int, 6> designWidths{};
    int designRowsHeight = 0;
};

TEST_F(GrowthTest, MaximisedTheDescriptionAndPathColumnsAndTheRowsTakeTheRoom) {
    ASSERT_TRUE(GetWindowLongPtrW(form.Handle(), GWL_STYLE) & WS_MAXIMIZEBOX);
    const int designHeight = form.Height();
    ShowWindow(form.Handle(), SW_MAXIMIZE);
    ui::Form::DoEvents();
    ASSERT_TRUE(IsZoomed(form.Handle()));
    ASSERT_GT(form.Width(), 11880);
    ExpectGrownColumns();
    ExpectColumnGeometry();
    // The extra height goes to the rows: every column as high as the frame allows.
    const int grownHeight = form.Height() - designHeight;
    ASSERT_GT(grownHeight, 0);
    for (const auto& list : form.Table().List1) EXPECT_EQ(list.Height(), designRowsHeight + grownHeight);
    EXPECT_GT(SendMessageW(form.Table().List1[1].Handle(), LB_GETTOPINDEX, 0, 0), -1);
    ExpectNothingCutOffOrOverlapping(form);

    ShowWindow(form.Handle(), SW_RESTORE);
    ui::Form::DoEvents();
    ExpectDesignColumns();
    for (const auto& list : form.Table().List1) EXPECT_EQ(list.Height(), designRowsHeight);
    ExpectNothingCutOffOrOverlapping(form);
}

TEST_F(GrowthTest, ResizedStepByStepTheColumnsFollowAndShrinkBackToTheirDesignWidths) {
    const int dpi = form.Dpi();
    const int designPixels = ui::TwipsToPixels(11880, dpi);
    const int heightPixels = ui::TwipsToPixels(5790, dpi);
    for (int more : {1, 7, 150, 61, 333, 2}) {
        SCOPED_TRACE(more);
        SetOuterPixels(designPixels + more, heightPixels);
        ExpectGrownColumns();
    }
    SetOuterPixels(designPixels + 3, heightPixels + 200);
    ExpectGrownColumns();
    EXPECT_EQ(form.Table().List1[0].Height(), form.Table().Frame1.Height() - 390);
    // At the design's outer size the client area is a frame narrower than
    // the table: description and path give up that much, so that the state
    // and start columns stay whole in view.
    SetOuterPixels(designPixels, heightPixels);
    EXPECT_EQ(Widths()[1], designWidths[1]);
    ExpectFittedColumns(designWidths[2], designWidths[3]);
    // Wider again: back to the design widths and beyond.
    SetOuterPixels(designPixels + 150, heightPixels);
    ExpectGrownColumns();
}

TEST_F(GrowthTest, DraggedWidthsHoldInAWideWindowAndAfterItShrinks) {
    Resize(16000);
    const int right = TableRight();
    // A narrower name column: description and path take what it gave up.
    const int edge = ui::TwipsToPixels(form.Table().Label1[1].Width(), form.Dpi()) - 2;
    Mouse(form.Table().Label1[1].Handle(), WM_MOUSEMOVE, MK_LBUTTON, edge, 5);
    Mouse(form.Table().Label1[1].Handle(), WM_LBUTTONUP, 0, edge - 40, 5);
    const int nameWidth = static_cast<int>(Twips(edge - 40)) + 285;
    ASSERT_LT(nameWidth, designWidths[1]);
    EXPECT_EQ(form.Table().List1[1].Width(), nameWidth);
    EXPECT_EQ(TableRight(), right) << "the table still fills the window";
    ExpectColumnGeometry();

    // A wider description column: its own width grows by what the drag added.
    const int before = form.Table().List1[2].Width();
    const int descEdge = ui::TwipsToPixels(form.Table().Label1[2].Width(), form.Dpi()) - 2;
    Mouse(form.Table().Label1[2].Handle(), WM_MOUSEMOVE, MK_LBUTTON, descEdge, 5);
    Mouse(form.Table().Label1[2].Handle(), WM_LBUTTONUP, 0, descEdge + 60, 5);
    const int added = static_cast<int>(Twips(descEdge + 60)) + 285 - before;
    ASSERT_GT(added, 0);
    EXPECT_EQ(TableRight(), right);
    ExpectColumnGeometry();

    // Back at the design width both drags remain: the name column as
    // dragged, description and path fitted from their own widths.
    Resize(11880);
    EXPECT_EQ(form.Table().List1[1].Width(), nameWidth);
    ExpectFittedColumns(designWidths[2] + added, designWidths[3]);
    ExpectColumnGeometry();
}

TEST_F(GrowthTest, TheSystemKeepsTheWindowAtItsMinimumSizeWhereNothingOverlaps) {
    SetOuterPixels(50, 50);
    const int dpi = form.Dpi();
    RECT outer{};
    GetWindowRect(form.Handle(), &outer);
    // The minimum width holds the lower panel's controls whole: far more
    // than 50 pixels, and no more than the design's.
    EXPECT_GT(outer.right - outer.left, 700 * dpi / 96) << "the minimum width, in whole pixels";
    EXPECT_LE(outer.right - outer.left, ui::TwipsToPixels(11880, dpi));
    EXPECT_EQ(form.Height(), 3400);
    EXPECT_EQ(Widths()[1], designWidths[1]);
    ExpectFittedColumns(designWidths[2], designWidths[3]);
    ExpectNothingCutOffOrOverlapping(form);
    // The stand-in scroll bar stays clear of the lower panel.
    RECT bar = PixelsInParent(form.Table().VScroll1.Handle());
    EXPECT_FALSE(Overlap(bar, PixelsInParent(view.Frame2().Handle())));
    // Everything of the lower panel is in view without scrolling.
    RECT client{};
    GetClientRect(form.Handle(), &client);
    const RECT filter = ClosedComboInParent(view.Combo2().Handle());
    EXPECT_LE(PixelsInParent(view.Frame2().Handle()).left + filter.right, client.right);
}

}  // namespace
