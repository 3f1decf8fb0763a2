// The six lists as one table: the 30 ms tick copies a moved column's top and
// current row to the others; presses and keys mark one row in all six.
#include "TableFixture.h"
#include "TestSeams.h"

using namespace varnicle;
using namespace varnicle::test;

namespace {

using SyncTest = TableTest;

TEST_F(SyncTest, TickCopiesTheOneColumnThatMovedAndLeavesTiesAlone) {
    LoadRows(40);
    struct Case {
        std::vector<int> tops;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{5, 5, 5, 5, 5, 9}, {9, 9, 9, 9, 9, 9}},
        {{2, 2, 2, 7, 7, 7}, {2, 2, 2, 7, 7, 7}},  // no column stands alone
        {{3, 2, 4, 3, 3, 3}, {3, 2, 4, 3, 3, 3}},  // the average is column 0's
        {{1, 1, 6, 1, 1, 1}, {6, 6, 6, 6, 6, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.tops));
        for (size_t i = 0; i < 6; ++i) form.Table().List1[i].SetTopIndex(c.tops[i]);
        ASSERT_EQ(Tops(), c.tops);
        Pump(120);
        EXPECT_EQ(Tops(), c.expected);
    }

    // Current rows follow the same rule; with none chosen nothing moves.
    Pump(60);
    EXPECT_EQ(Currents(), std::vector<int>(6, -1));
    for (size_t i = 0; i < 6; ++i) form.Table().List1[i].SetListIndex(i == 3 ? 8 : 7);
    const std::vector<int> topsBefore = Tops();
    Pump(120);
    EXPECT_EQ(Currents(), std::vector<int>(6, 8));
    EXPECT_EQ(Tops(), topsBefore);  // moving the caret does not scroll the others
}

TEST_F(SyncTest, AScrolledColumnIsFollowedByAllSixInOneTick) {
    LoadRows(60);
    HWND formWindow = form.Handle();
    const std::function<void()> scrolls[] = {
        [&] {  // the wheel over the description column
            SendMessageW(form.Table().List1[2].Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
        },
        [&] { SendMessageW(form.Table().List1[5].Handle(), WM_VSCROLL, SB_PAGEDOWN, 0); },  // the last column's own bar
        [&] { SendMessageW(form.Table().List1[1].Handle(), WM_VSCROLL, SB_LINEUP, 0); },
        [&] {  // the stand-in bar at the window's edge
            form.Table().VScroll1.SetVisible(true);
            SendMessageW(formWindow, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(form.Table().VScroll1.Handle()));
        },
    };
    int step = 0;
    for (const auto& scroll : scrolls) {
        SCOPED_TRACE(step++);
        Pump(40);
        const std::vector<int> before = Tops();
        scroll();
        const std::vector<int> moved = Tops();
        ASSERT_NE(moved, before);
        // The first tick that moves any other column has moved all five.
        ASSERT_TRUE(PumpUntil([&] { return Tops() != moved; }, 1000));
        const std::vector<int> after = Tops();
        EXPECT_EQ(after, std::vector<int>(6, after[0]));
        EXPECT_NE(after, before);
    }
}

TEST_F(SyncTest, PressMarksTheRowInAllColumnsAndBelowTheLastRowKeepsTheMark) {
    LoadRows(3);
    Click(2, 1);
    EXPECT_EQ(Marks(), MarkedInAll(1));
    EXPECT_EQ(ServiceTableTestSeam::MarkedRow(form.Table()), 1);
    EXPECT_EQ(ServiceTableTestSeam::ActiveColumn(form.Table()), 2);
    EXPECT_EQ(form.LastIndex(), 1);

    Click(4, 5);  // below the last row
    EXPECT_EQ(Marks(), MarkedInAll(1));
    EXPECT_EQ(ServiceTableTestSeam::MarkedRow(form.Table()), 1);
    EXPECT_EQ(ServiceTableTestSeam::ActiveColumn(form.Table()), 4);

    Click(0, 2, /*right=*/false);
    EXPECT_EQ(Marks(), MarkedInAll(2));
    EXPECT_EQ(ServiceTableTestSeam::MarkedRow(form.Table()), 2);
}

TEST_F(SyncTest, ArrowKeysMarkTheNextRowInAllColumnsWithinTheTable) {
    LoadRows(4);
    struct Case {
        int start;
        WPARAM key;
        int marked;
    };
    const Case cases[] = {
        {0, VK_UP, 0}, {0, VK_LEFT, 0}, {3, VK_DOWN, 3}, {3, VK_RIGHT, 3}, {1, VK_DOWN, 2}, {2, VK_UP, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " key " << c.key);
        Click(1, c.start);
        Key(1, c.key);
        EXPECT_EQ(Marks(), MarkedInAll(c.marked));  // the key's own column too
        EXPECT_EQ(ServiceTableTestSeam::MarkedRow(form.Table()), c.marked);
        EXPECT_EQ(form.LastIndex(), c.marked);
    }
}

TEST_F(SyncTest, LeftAndRightMoveTheTableSidewaysUpToTheEnds) {
    LoadRows(4);
    // A header dragged wide: a table wider than the window (which no longer
    // gets narrower than its controls) scrolls sideways.
    const int edge = ui::TwipsToPixels(form.Table().Label1[0].Width(), form.Dpi()) - 2;
    Mouse(form.Table().Label1[0].Handle(), WM_MOUSEMOVE, MK_LBUTTON, edge, 5);
    Mouse(form.Table().Label1[0].Handle(), WM_LBUTTONUP, 0, edge + ui::TwipsToPixels(6000, form.Dpi()), 5);
    ui::Form::DoEvents();
    ASSERT_TRUE(form.Table().HScroll1.Visible());
    ASSERT_EQ(form.Table().HScroll1.Min(), 45);
    const int max = form.Table().HScroll1.Max();
    ASSERT_GT(max, 300);

    form.Table().HScroll1.SetValue(120);
    Key(2, VK_LEFT);
    EXPECT_EQ(form.Table().HScroll1.Value(), 45);
    EXPECT_EQ(form.Table().Frame1.Left(), -45);
    Key(2, VK_RIGHT);
    EXPECT_EQ(form.Table().HScroll1.Value(), 145);
    form.Table().HScroll1.SetValue(max - 30);
    Key(2, VK_RIGHT);
    EXPECT_EQ(form.Table().HScroll1.Value(), max);
    Key(2, VK_UP);  // no sideways move
    EXPECT_EQ(form.Table().HScroll1.Value(), max);
}

TEST_F(SyncTest, AFailedTickStopsTheTimerButClicksStillMark) {
    LoadRows(20);
    // One column with a row the others lack: its current row cannot be copied.
    form.Table().List1[5].AddItem(L"extra");
    form.Table().List1[5].SetListIndex(20);
    ASSERT_TRUE(PumpUntil([&] { return !form.Table().Timer1.Enabled(); }, 1000));

    const int top = form.Table().List1[0].TopIndex();
    form.Table().List1[3].SetTopIndex(top == 6 ? 7 : 6);
    Pump(120);
    EXPECT_EQ(form.Table().List1[0].TopIndex(), top);  // nobody follows any more

    form.Table().List1[3].SetTopIndex(0);
    Click(3, 2);
    EXPECT_EQ(Marks(), MarkedInAll(2));
    Key(3, VK_DOWN);
    EXPECT_EQ(ServiceTableTestSeam::MarkedRow(form.Table()), 3);
}

}  // namespace
