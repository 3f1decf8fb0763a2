// The cell under the pointer as the column's tooltip and in the detail box,
// and the context menu on a right press over a row.
#include "MenuWatch.h"
#include "TableFixture.h"
#include "TestSeams.h"
#include "ui/TextWrap.h"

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

TEST_F(RowTipsTest, PointerOverARowAddsTheServicesDescriptionReadOncePerRow) {
    LoadRows(4);
    api.Find(L"Svc101")->description = L"为应用程序提供打印服务。";
    std::wstring longText;
    while (longText.size() < 1200) longText += L"管理队列中的打印作业并与打印机交互，若关闭此服务将无法打印。";
    api.Find(L"Svc103")->description = longText;
    api.Remove(L"Svc102");  // gone since the table was read
    const auto move = [&](size_t c, int row) {
        Mouse(form.Table().List1[c].Handle(), WM_MOUSEMOVE, 0, 10, RowY(c, row));
        return form.ToolTips().Text(form.Table().List1[c].Handle());
    };
    const auto reads = [&] { return api.LevelQueries(SERVICE_CONFIG_DESCRIPTION); };

    // Read when the pointer comes to the row: once (sized, then read),
    // whatever it does within the row, whichever column it is over.
    EXPECT_EQ(move(3, 1), L"C:\\svc\\Svc101.exe (单击右键查询属性及设置)\r\n说明: 为应用程序提供打印服务。");
    const int perRead = reads();
    EXPECT_EQ(perRead, 2);
    EXPECT_EQ(move(1, 1), L"Svc101 (单击右键查询属性及设置)\r\n说明: 为应用程序提供打印服务。");
    move(5, 1);
    EXPECT_EQ(reads(), perRead);

    // No description: today's tooltip, nothing added.
    EXPECT_EQ(move(1, 0), L"Svc100 (单击右键查询属性及设置)");

    // A service that is gone says why, with the system's number.
    std::wstring gone = move(1, 2);
    EXPECT_TRUE(gone.starts_with(L"Svc102 (单击右键查询属性及设置)\r\n说明: 无法读取: "));
    for (size_t at; (at = gone.find(L"\r\n")) != std::wstring::npos;) gone.replace(at, 2, L" ");
    EXPECT_TRUE(gone.ends_with(L" = 1060")) << testing::PrintToString(gone);

    // A long one: in lines no wider than the tooltip's, shortened.
    const std::wstring tip = move(1, 3);
    std::vector<std::wstring> lines;
    for (size_t start = 0;;) {
        const size_t end = tip.find(L"\r\n", start);
        lines.push_back(tip.substr(start, end == std::wstring::npos ? end : end - start));
        if (end == std::wstring::npos) break;
        start = end + 2;
    }
    EXPECT_EQ(lines.front(), L"Svc103 (单击右键查询属性及设置)");
    EXPECT_TRUE(lines[1].starts_with(L"说明: 管理队列中的打印作业"));
    EXPECT_GE(lines.size(), 5u);
    EXPECT_LE(lines.size(), 13u);
    for (const std::wstring& line : lines) EXPECT_LE(ui::TextColumns(line), 82) << testing::PrintToString(line);
    EXPECT_TRUE(lines.back().ends_with(L"…"));

    // Below the rows and back: the row is read afresh, so a description
    // changed meanwhile shows.
    api.Find(L"Svc101")->description = L"新的说明";
    move(1, 9);
    EXPECT_EQ(move(1, 1), L"Svc101 (单击右键查询属性及设置)\r\n说明: 新的说明");
}

TEST_F(RowTipsTest, PressAndReleasePutTheCellIntoTheDetailBox) {
    LoadRows(5);
    Click(1, 2);
    EXPECT_EQ(view.Text1().Text(), L"Svc102");
    EXPECT_EQ(form.Table().List1[1].ToolTipText(), L"Svc102 (单击右键查询属性及设置)");
    Click(2, 4);
    EXPECT_EQ(view.Text1().Text(), form.Table().List1[2].List(4));
    Click(2, 7);  // below the last row
    EXPECT_EQ(view.Text1().Text(), L"");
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
    EXPECT_EQ(view.Text1().Text(), L"");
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
        L"服务状态(&T) > 重新启动服务(&A)",
        L"搜索服务(&F)",
        L"复制(&C)",
        L"导出列表(&L)",
    };
    EXPECT_EQ(watch.entries[0], expected);
}

TEST_F(RowTipsTest, RightPressOpensTheMenuAlsoWhenTheTableIsScrolledSideways) {
    LoadRows(5);
    // A column dragged wide: the table outgrows the window (its smallest
    // width shows the table of the design whole).
    HWND types = form.Table().Label1[0].Handle();
    const int edge = ui::TwipsToPixels(form.Table().Label1[0].Width(), form.Dpi()) - 2;
    Mouse(types, WM_MOUSEMOVE, MK_LBUTTON, edge, 5);
    Mouse(types, WM_LBUTTONUP, 0, edge + ui::TwipsToPixels(6000, form.Dpi()), 5);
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
    HWND box = view.Text1().Handle();
    view.Text1().SetText(L"C:\\svc\\a.exe");
    view.Text1().Select(3, 0);
    Mouse(box, WM_RBUTTONDOWN, MK_RBUTTON, 5, 5);
    EXPECT_EQ(view.Text1().SelStart(), 0);
    EXPECT_EQ(view.Text1().SelLength(), 12);

    view.Text1().Select(2, 4);
    Mouse(box, WM_RBUTTONDOWN, MK_RBUTTON, 5, 5);
    EXPECT_EQ(view.Text1().SelStart(), 2);
    EXPECT_EQ(view.Text1().SelLength(), 4);

    view.Text1().Select(0, 0);
    Mouse(box, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);  // the left button selects nothing
    Mouse(box, WM_LBUTTONUP, 0, 5, 5);
    EXPECT_EQ(view.Text1().SelLength(), 0);
}

}  // namespace
