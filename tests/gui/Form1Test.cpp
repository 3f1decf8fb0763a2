// The main window over the fake manager: filters, reloads, the row count in
// the reload button and the reselection of a row by index.
#include "TableFixture.h"
#include "ui/Twips.h"

#include <gtest/gtest.h>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct Form1Test : TableTest {
    void SetUp() override {
        for (int i = 0; i < 5; ++i) api.services.push_back(MakeService(L"Svc" + std::to_wstring(i)));
        TableTest::SetUp();
    }

    std::vector<std::wstring> Names() const { return Column(1); }
    void ClickReload() { SendMessageW(view.Command1().Handle(), BM_CLICK, 0, 0); }
};

const std::vector<std::vector<int>> kNoMarks(6);

}  // namespace

// The empty table's line goes with the first rows, and says, after a read
// that listed none, that nothing matches the filters.
TEST_F(Form1Test, TheEmptyTablesLineShowsOnlyWhileTheTableIsEmpty) {
    ClickReload();
    EXPECT_FALSE(view.EmptyTableLine().Visible());
    view.Combo1().SetListIndex(5);  // adapters: none here
    ASSERT_EQ(form.Table().RowCount(), 0);
    EXPECT_TRUE(view.EmptyTableLine().Visible());
    EXPECT_EQ(view.EmptyTableLine().Text(), kEmptyAfterRead);
    view.Combo1().SetListIndex(0);
    EXPECT_FALSE(view.EmptyTableLine().Visible());
}

TEST_F(Form1Test, StartsEmptyWithTheActionsDisabled) {
    EXPECT_EQ(form.Table().List1[0].ListCount(), 0);
    EXPECT_EQ(view.Command1().Text(), L"读取服务(&R)");
    // The filters are fixed lists showing their first entries.
    EXPECT_EQ(view.Combo1().ListIndex(), 0);
    EXPECT_EQ(view.Combo1().Text(), L"全部服务");
    EXPECT_EQ(view.Combo2().ListIndex(), 0);
    EXPECT_TRUE(view.Text1().ReadOnly()) << "the detail box is read-only";
    // The empty table says what lists the services.
    EXPECT_TRUE(view.EmptyTableLine().Visible());
    EXPECT_EQ(view.EmptyTableLine().Text(), kEmptyBeforeRead);
    EXPECT_EQ(view.Combo2().Text(), L"全部状态");
    EXPECT_FALSE(view.Command2().Enabled());
    EXPECT_FALSE(view.Command3(0).Enabled());
    EXPECT_FALSE(view.Command3(1).Enabled());  // no profile to open
    EXPECT_EQ(api.CallCount("EnumServicesStatusEx"), 0);
    // The lists sit in the table frame, which receives their drawing requests.
    for (const auto& column : form.Table().List1) EXPECT_EQ(GetParent(column.Handle()), form.Table().Frame1.Handle());
    EXPECT_TRUE(GetWindowLongW(form.Handle(), GWL_STYLE) & WS_MAXIMIZEBOX) << "the window can be maximised";
    EXPECT_TRUE(GetWindowLongW(form.Handle(), GWL_STYLE) & WS_THICKFRAME);
}

TEST_F(Form1Test, ReloadShowsTheCountAndEnablesTheActions) {
    ClickReload();
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Svc0", L"Svc1", L"Svc2", L"Svc3", L"Svc4"}));
    for (const auto& column : form.Table().List1) EXPECT_EQ(column.ListCount(), 5);
    EXPECT_EQ(form.Table().List1[4].List(0), L"停止  ");
    EXPECT_EQ(view.Command1().Text(), L"服务数量  (5 个)(&R)");
    EXPECT_EQ(form.Table().VScroll1.Max(), 4);
    EXPECT_TRUE(view.Command2().Enabled());
    EXPECT_TRUE(view.Command3(0).Enabled());
    EXPECT_EQ(GetFocus(), form.Table().List1[0].Handle()) << "the table keeps the keyboard";
}

TEST_F(Form1Test, EmptyResultStillEnablesTheActions) {
    api.services.clear();
    ClickReload();
    EXPECT_EQ(view.Command1().Text(), L"服务数量  (0 个)(&R)");
    EXPECT_EQ(form.Table().VScroll1.Max(), 0);
    EXPECT_EQ(form.LastIndex(), -1);
    EXPECT_TRUE(view.Command2().Enabled());
    EXPECT_TRUE(view.Command3(0).Enabled());

    // A manager that cannot be opened: its message, then the same empty table.
    api.openManagerError = ERROR_ACCESS_DENIED;
    ClickReload();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text.rfind(L"API 读取失败 打开管理失败\r\n", 0), 0u) << "then the system's text and number";
    EXPECT_NE(prompter.shown[0].text.find(L" = 5"), std::wstring::npos);
    EXPECT_EQ(view.Command1().Text(), L"服务数量  (0 个)(&R)");
}

TEST_F(Form1Test, FilterEntriesGiveTheirMasksAndExactType) {
    api.services = {MakeService(L"Kernel", 1), MakeService(L"Fs", 2), MakeService(L"Adapter", 4), MakeService(L"Recogniser", 8),
                    MakeService(L"Own", 16),   MakeService(L"Shared", 32), MakeService(L"OwnI", 272), MakeService(L"SharedI", 288)};
    struct Case {
        int index;
        DWORD typeMask;
        std::vector<std::wstring> listed;
    };
    // Mask 59 has no adapter bit (4): the manager never returns an adapter
    // under it, so its entry lists nothing. Wherever Win32 services are
    // asked for, so are the per-user ones (0x40 | 0x80).
    const std::vector<std::wstring> all{L"Kernel", L"Fs", L"Recogniser", L"Own", L"Shared", L"OwnI", L"SharedI"};
    const Case cases[] = {
        {0, 59 | 0xC0, all},
        {1, 11, {L"Kernel", L"Fs", L"Recogniser"}},
        {2, 48 | 0xC0, {L"Own", L"Shared", L"OwnI", L"SharedI"}},
        {3, 11, {L"Kernel"}},
        {4, 11, {L"Fs"}},
        {5, 59 | 0xC0, {}},
        {6, 59 | 0xC0, {L"Recogniser"}},
        {7, 48 | 0xC0, {L"Own"}},
        {8, 48 | 0xC0, {L"Shared"}},
        {9, 48 | 0xC0, {L"OwnI"}},
        {10, 48 | 0xC0, {L"SharedI"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        view.Combo1().SetListIndex(c.index);  // fires Click, as the user's choice does
        EXPECT_EQ(api.lastTypeMask, c.typeMask);
        EXPECT_EQ(api.lastStateMask, 3u);
        EXPECT_EQ(Names(), c.listed);
    }

    view.Combo1().SetListIndex(0);
    api.services = {MakeService(L"Running", 16, SERVICE_RUNNING), MakeService(L"Stopped")};
    const std::pair<int, DWORD> states[] = {{0, 3}, {1, 1}, {2, 2}};
    for (auto [index, mask] : states) {
        view.Combo2().SetListIndex(index);
        EXPECT_EQ(api.lastStateMask, mask);
    }
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Stopped"}));
}

TEST_F(Form1Test, ReloadMarksTheSameServiceAgain) {
    ClickReload();
    EXPECT_EQ(form.LastIndex(), -1);
    EXPECT_EQ(Marks(), kNoMarks);

    form.GetServiceList(2);
    EXPECT_EQ(Marks(), MarkedInAll(2));
    EXPECT_EQ(form.LastIndex(), 2);

    // The reload button keeps the service, not the index.
    api.Remove(L"Svc0");
    ClickReload();
    EXPECT_EQ(Marks(), MarkedInAll(1));
    EXPECT_EQ(form.Table().List1[1].List(form.LastIndex()), L"Svc2");

    for (int index : {4, -1, -2}) {  // 4 is the new row count
        SCOPED_TRACE(index);
        form.GetServiceList(index);
        EXPECT_EQ(Marks(), kNoMarks);
        EXPECT_EQ(form.LastIndex(), -1);
    }
}

TEST_F(Form1Test, RowCountsAsSelectedWithFiveMarkedColumns) {
    ClickReload();
    for (size_t c = 0; c < 4; ++c) form.Table().List1[c].SetSelected(1, true);
    EXPECT_EQ(form.LastIndex(), -1);
    form.Table().List1[4].SetSelected(1, true);
    EXPECT_EQ(form.LastIndex(), 1);
}

TEST_F(Form1Test, ReloadEndsAnySortOfTheHeaders) {
    for (auto& header : form.Table().Label1) {
        header.SetTag(L"1");
        header.SetToolTipText(L"x");
        ui::FontSpec font = header.Font();
        font.italic = true;
        header.SetFont(font);
    }
    EXPECT_EQ(form.Table().Label1[0].ToolTipText(), L"x");
    form.GetServiceList(-1);
    for (const auto& header : form.Table().Label1) {
        EXPECT_EQ(header.Tag(), L"");
        EXPECT_EQ(header.ToolTipText(), L"单击排序 (右键: 升序, 降序, 原顺序)");
        EXPECT_FALSE(header.Font().italic);
        EXPECT_EQ(header.Font().face, L"宋体");
    }
}

TEST_F(Form1Test, RowsAreAsHighAsALineOfTheirFontPlus30Twips) {
    for (const auto& column : form.Table().List1) {
        HDC dc = GetDC(column.Handle());
        const HGDIOBJ old = SelectObject(dc, column.FontHandle());
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(column.Handle(), dc);
        const int dpi = column.Dpi();
        const int expected = ui::TwipsToPixels(ui::PixelsToTwips(metrics.tmHeight, dpi) + 30, dpi);
        EXPECT_EQ(SendMessageW(column.Handle(), LB_GETITEMHEIGHT, 0, 0), expected);
    }
}
