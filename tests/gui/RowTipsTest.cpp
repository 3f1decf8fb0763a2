// The cell under the pointer as the column's tooltip and in the detail box,
// and the context menu on a right press over a row.
#include "MenuWatch.h"
#include "TableFixture.h"
#include "TestSeams.h"

#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

using RowTipsTest = TableTest;

TEST_F(RowTipsTest, PointerOverARowShowsItsWholeTextAndBelowTheRowsTheHeader) {
    LoadRows(5);
    const auto move = [&](size_t c, int row) {
        Mouse(form.Table().List1[c].Handle(), WM_MOUSEMOVE, 0, 10, RowY(c, row));
        return form.ToolTips().Text(form.Table().List1[c].Handle());
    };
    EXPECT_EQ(move(3, 3), L"C:\\svc\\Svc103.exe (单击右键查询属性及设置)");
    EXPECT_EQ(form.Table().List1[3].ToolTipText(), L"C:\\svc\\Svc103.exe (单击右键查询属性及设置)");
    EXPECT_EQ(move(3, 0), L"C:\\svc\\Svc100.exe (单击右键查询属性及设置)");
    EXPECT_EQ(move(2, 5), L"服务描述");
    EXPECT_EQ(move(3, 9), L"服务路径");

    LoadRows(0);
    EXPECT_EQ(move(1, 0), L"服务名称");
}

TEST_F(RowTipsTest, PressAndReleasePutTheCellIntoTheDetailBox) {
    LoadRows(5);
    Click(1, 2);
    EXPECT_EQ(form.Text1.Text(), L"Svc102");
    EXPECT_EQ(form.Table().List1[1].ToolTipText(), L"Svc102 (单击右键查询属性及设置)");
    Click(2, 4);
    EXPECT_EQ(form.Text1.Text(), form.Table().List1[2].List(4));
    Click(2, 7);  // below the last row
    EXPECT_EQ(form.Text1.Text(), L"");
}

TEST_F(RowTipsTest, RightPressOnARowMarksItAndOpensTheMenuAtThePointer) {
    LoadRows(5);
    MenuWatch watch;
    HWND list = form.Table().List1[4].Handle();
    const int y = RowY(4, 3);
    Mouse(list, WM_RBUTTONDOWN, MK_RBUTTON, 20, y);
    EXPECT_EQ(watch.opened, 1);
    EXPECT_EQ(Marks(), MarkedInAll(3));
    EXPECT_EQ(ServiceTableTestSeam::ActiveColumn(form.Table()), 4);
    POINT at{20, y};
    ClientToScreen(list, &at);
    ASSERT_EQ(watch.places.size(), 1u);
    EXPECT_NEAR(watch.places[0].x, at.x, 2);
    EXPECT_NEAR(watch.places[0].y, at.y, 2);

    // Below the last row: no menu, the mark stays.
    Mouse(list, WM_RBUTTONDOWN, MK_RBUTTON, 20, RowY(4, 6));
    EXPECT_EQ(watch.opened, 1);
    EXPECT_EQ(Marks(), MarkedInAll(3));

    LoadRows(0);
    Mouse(form.Table().List1[1].Handle(), WM_RBUTTONDOWN, MK_RBUTTON, 20, 5);
    EXPECT_EQ(watch.opened, 1);
    EXPECT_EQ(form.Text1.Text(), L"");
}

TEST_F(RowTipsTest, MenuOffersTheDialogTheStateActionsInASubmenuAndTheSearch) {
    LoadRows(3);
    MenuWatch watch;
    Click(2, 1, /*right=*/true);
    ASSERT_EQ(watch.entries.size(), 1u);
    const std::vector<std::wstring> expected{
        L"属性及设置(&R)",
        L"设置(&S)",
        L"服务状态(&T) > 启动服务(&S)",
        L"服务状态(&T) > 停止服务(&T)",
        L"服务状态(&T) > 暂停服务(&P)",
        L"服务状态(&T) > 恢复服务(&E)",
        L"服务状态(&T) > 卸载服务(&U)",
        L"搜索服务(&F)",
        L"复制(&C)",
    };
    EXPECT_EQ(watch.entries[0], expected);
}

TEST_F(RowTipsTest, RightPressOpensTheMenuAlsoWhenTheTableIsScrolledSideways) {
    LoadRows(5);
    form.SetWidth(7000);
    ui::Form::DoEvents();
    SendMessageW(form.Handle(), WM_HSCROLL, SB_RIGHT, reinterpret_cast<LPARAM>(form.Table().HScroll1.Handle()));
    ASSERT_LT(form.Table().Frame1.Left(), -3000);
    MenuWatch watch;
    HWND list = form.Table().List1[5].Handle();
    const int y = RowY(5, 1);
    Mouse(list, WM_RBUTTONDOWN, MK_RBUTTON, 15, y);
    ASSERT_EQ(watch.places.size(), 1u);
    POINT at{15, y};
    ClientToScreen(list, &at);
    EXPECT_NEAR(watch.places[0].x, at.x, 2);
    EXPECT_NEAR(watch.places[0].y, at.y, 2);
    EXPECT_EQ(Marks(), MarkedInAll(1));
}

TEST_F(RowTipsTest, RightPressInTheDetailBoxSelectsAllOfAnUnselectedText) {
    HWND box = form.Text1.Handle();
    form.Text1.SetText(L"C:\\svc\\a.exe");
    form.Text1.Select(3, 0);
    Mouse(box, WM_RBUTTONDOWN, MK_RBUTTON, 5, 5);
    EXPECT_EQ(form.Text1.SelStart(), 0);
    EXPECT_EQ(form.Text1.SelLength(), 12);

    form.Text1.Select(2, 4);
    Mouse(box, WM_RBUTTONDOWN, MK_RBUTTON, 5, 5);
    EXPECT_EQ(form.Text1.SelStart(), 2);
    EXPECT_EQ(form.Text1.SelLength(), 4);

    form.Text1.Select(0, 0);
    Mouse(box, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);  // the left button selects nothing
    Mouse(box, WM_LBUTTONUP, 0, 5, 5);
    EXPECT_EQ(form.Text1.SelLength(), 0);
}

}  // namespace
