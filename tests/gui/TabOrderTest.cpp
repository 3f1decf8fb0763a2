// Tab and Shift+Tab through the main window, the properties dialog, the
// compact settings panel and the report window, pressed through the
// thread's input queue: the focus goes round the controls in reading order,
// the six columns of the table are one stop that gives the focus back to the
// column that had it last, and hidden, disabled or covered controls are
// passed over.
#include "InputDriving.h"
#include "MenuDriving.h"
#include "TableFixture.h"
#include "TestSeams.h"

#include <string>
#include <utility>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

using Named = std::vector<std::pair<HWND, std::wstring>>;

class TabOrderTest : public TableTest {
protected:
    HWND List(size_t c) const { return form.Table().List1[c].Handle(); }

    // The name of the control that holds the focus (a combo box's edit
    // counts as the box), or "?".
    static std::wstring FocusName(const Named& controls) {
        const HWND focus = GetFocus();
        for (const auto& [window, name] : controls)
            if (focus && (focus == window || IsChild(window, focus))) return name;
        return L"?";
    }

    // The focus after each of `count` presses of Tab (Shift+Tab when
    // `backwards`), starting from `start`.
    static std::vector<std::wstring> Walk(HWND owner, HWND start, const Named& controls, size_t count,
                                          bool backwards = false) {
        std::vector<std::wstring> seen;
        // A combo box hands the focus to its edit.
        FocusControl(owner, start);
        if (!IsChild(start, GetFocus()) && GetFocus() != start) return {L"<no focus at start>"};
        for (size_t i = 0; i < count; ++i) {
            if (!PressKey(VK_TAB, backwards ? VK_SHIFT : 0)) return {L"<key not served>"};
            seen.push_back(FocusName(controls));
        }
        return seen;
    }

    Named MainControls() const {
        Named named;
        for (size_t c = 0; c < 6; ++c) named.push_back({List(c), L"List1(" + std::to_wstring(c) + L")"});
        const ServiceTable& table = form.Table();
        const std::pair<const ui::Control*, const wchar_t*> rest[] = {
            {&view.Combo1(), L"Combo1"},
            {&view.Command1(), L"Command1"},
            {&view.Text1(), L"Text1"},
            {&view.Combo2(), L"Combo2"},
            {&view.Combo3(), L"Combo3"},
            {&view.Command2(), L"Command2"},
            {&view.Command3(Form1::kSave), L"Command3(0)"},
            {&view.Combo4(), L"Combo4"},
            {&view.Command3(Form1::kOpen), L"Command3(1)"},
            {&view.Command5(), L"Command5"},
            {&table.Text2, L"Text2"},
            {&table.Command7[ServiceTable::kNext], L"Command7(1)"},
            {&table.Command7[ServiceTable::kDone], L"Command7(0)"},
            {&table.Text3, L"Text3"},
            {&table.HScroll1, L"HScroll1"},
            {&table.VScroll1, L"VScroll1"},
        };
        for (const auto& [control, name] : rest) named.push_back({control->Handle(), name});
        return named;
    }

    static Named DialogControls(const Form2& dialog) {
        return {{dialog.Text1.Handle(), L"Text1"},         {dialog.Combo1[0].Handle(), L"Combo1(0)"},
                {dialog.Combo1[1].Handle(), L"Combo1(1)"}, {dialog.Combo1[2].Handle(), L"Combo1(2)"},
                {dialog.Command2[0].Handle(), L"刷新"},     {dialog.Command1.Handle(), L"设置"},
                {dialog.Command2[1].Handle(), L"确定"},     {dialog.Command2[2].Handle(), L"Command2(2)"},
                {dialog.Label1.Handle(), L"Label1"}};
    }
    static Named ReportControls(const ReportWindow& report) {
        return {{report.Text1.Handle(), L"Text1"},
                {report.Command2.Handle(), L"Command2(2)"},
                {report.Text2.Handle(), L"Text2"},
                {report.Command3.Handle(), L"Command3"}};
    }

    // Opens the properties dialog of `row` with Enter, as a user does.
    Form2& OpenDetails(int row) {
        Click(1, row);
        FocusControl(form.Handle(), List(1));
        PressKey(VK_RETURN);
        return *form.Dialog();
    }
};

}  // namespace

TEST_F(TabOrderTest, MainWindowGoesRoundInReadingOrderWithTheTableAsOneStop) {
    LoadRows(5);
    const Named named = MainControls();
    // The open button is disabled (no profile to open), the progress and
    // search panels are hidden, the scroll bars are no stops.
    const std::vector<std::wstring> forward{L"Command1", L"Text1",  L"Combo2",      L"Combo3", L"Command2",
                                            L"Command3(0)", L"Combo4", L"List1(0)", L"Combo1"};
    EXPECT_EQ(Walk(form.Handle(), view.Combo1().Handle(), named, forward.size()), forward);
    const std::vector<std::wstring> backward{L"List1(0)", L"Combo4", L"Command3(0)", L"Command2", L"Combo3",
                                             L"Combo2",   L"Text1",  L"Command1",    L"Combo1"};
    EXPECT_EQ(Walk(form.Handle(), view.Combo1().Handle(), named, backward.size(), true), backward);
}

TEST_F(TabOrderTest, BeforeTheFirstReloadTheDisabledButtonsArePassedOver) {
    const Named named = MainControls();
    const std::vector<std::wstring> expected{L"Command1", L"Text1", L"Combo2", L"Combo3", L"Combo4", L"List1(0)"};
    EXPECT_EQ(Walk(form.Handle(), view.Combo1().Handle(), named, expected.size()), expected);
}

TEST_F(TabOrderTest, TheTableIsEnteredAtTheColumnThatHadTheFocusLast) {
    LoadRows(5);
    const Named named = MainControls();
    for (const size_t c : {3u, 5u, 0u}) {
        SCOPED_TRACE(testing::Message() << "column " << c);
        // Focused by a press on it; Tab leaves the table, Shift+Tab comes back to it.
        Click(c, 1);
        ASSERT_EQ(GetFocus(), List(c));
        const std::vector<std::wstring> out{L"Combo1"};
        EXPECT_EQ(Walk(form.Handle(), List(c), named, 1), out);
        ASSERT_TRUE(PressKey(VK_TAB, VK_SHIFT));
        EXPECT_EQ(GetFocus(), List(c));
        // Shift+Tab leaves it the other way.
        ASSERT_TRUE(PressKey(VK_TAB, VK_SHIFT));
        EXPECT_EQ(FocusName(named), L"Combo4");
    }
    // Tab in the table moves no row.
    EXPECT_EQ(Marks(), MarkedInAll(1));
}

TEST_F(TabOrderTest, TheOpenSearchPanelComesBeforeTheLowerPanelAndCoversNothing) {
    LoadRows(5);
    Click(1, 0);
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(view.SearchColumn().Id(), 0), 0);
    ASSERT_TRUE(form.Table().Frame5.Visible());
    const Named named = MainControls();
    // The panel's band lies above the lower panel, whose controls all stay
    // stops (the open button is disabled: there is no profile); its help
    // text is disabled.
    const std::vector<std::wstring> expected{L"Text2",  L"Command7(1)", L"Command7(0)", L"Combo1",
                                             L"Command1", L"Text1",     L"Combo2",      L"Combo3",
                                             L"Command2", L"Command3(0)", L"Combo4",    L"List1(1)"};
    EXPECT_EQ(Walk(form.Handle(), List(1), named, expected.size()), expected);
}

TEST_F(TabOrderTest, WhileARunDisablesTheLowerPanelOnlyTheTableAndTheCancelButtonAreStops) {
    LoadRows(5);
    view.Frame2().SetEnabled(false);
    view.Frame4().SetVisible(true);
    view.Frame4().ZOrder();
    const Named named = MainControls();
    const std::vector<std::wstring> expected{L"Command5", L"List1(2)", L"Command5"};
    Click(2, 1);
    EXPECT_EQ(Walk(form.Handle(), List(2), named, expected.size()), expected);
}

TEST_F(TabOrderTest, PropertiesDialogGoesFromTheDetailsDownTheBoxesThenTheButtons) {
    LoadRows(3);
    Form2& dialog = OpenDetails(1);
    ASSERT_TRUE(dialog.IsOpen());
    const Named named = DialogControls(dialog);
    // It opens with the focus on its first box.
    EXPECT_EQ(FocusName(named), L"Combo1(0)");
    const std::wstring before = dialog.Text1.Text();
    // The report's close button lies behind the settings frame.
    const std::vector<std::wstring> forward{L"Combo1(0)", L"Combo1(1)", L"Combo1(2)", L"刷新",
                                            L"确定",      L"设置",      L"Text1"};
    EXPECT_EQ(Walk(dialog.Handle(), dialog.Text1.Handle(), named, forward.size()), forward);
    const std::vector<std::wstring> backward{L"设置",      L"确定",      L"刷新", L"Combo1(2)",
                                             L"Combo1(1)", L"Combo1(0)", L"Text1"};
    EXPECT_EQ(Walk(dialog.Handle(), dialog.Text1.Handle(), named, backward.size(), true), backward);
    // Tab in the details text moved on: it wrote no tab into it.
    EXPECT_EQ(dialog.Text1.Text(), before);
    form.CloseDialog();
}

TEST_F(TabOrderTest, CompactPanelGoesThroughItsBoxesAndButtons) {
    LoadRows(3);
    ChooseFromRowMenu(form, 1, view.ChgSets0());
    Form2& panel = *form.Dialog();
    ASSERT_TRUE(panel.IsOpen());
    ASSERT_TRUE(panel.SettingsOnly());
    const Named named = DialogControls(panel);
    EXPECT_EQ(FocusName(named), L"Combo1(0)");
    const std::vector<std::wstring> expected{L"Combo1(1)", L"Combo1(2)", L"刷新", L"确定", L"设置", L"Combo1(0)"};
    EXPECT_EQ(Walk(panel.Handle(), panel.Combo1[0].Handle(), named, expected.size()), expected);
    form.CloseDialog();
}

TEST_F(TabOrderTest, ReportWindowGoesBetweenItsTextAndItsCloseButton) {
    Form1TestSeam::ShowReport(form, L"建立: 0/N/A\r\n第二行\r\n", RunMode::Window);
    ReportWindow& report = *form.Report();
    ASSERT_TRUE(report.IsOpen());
    const Named named = ReportControls(report);
    const std::vector<std::wstring> expected{L"Command2(2)", L"Text1", L"Command2(2)"};
    EXPECT_EQ(Walk(report.Handle(), report.Text1.Handle(), named, expected.size()), expected);
    const std::vector<std::wstring> back{L"Text1", L"Command2(2)"};
    EXPECT_EQ(Walk(report.Handle(), report.Command2.Handle(), named, back.size(), true), back);
    EXPECT_EQ(report.Text1.Text(), L"建立: 0/N/A\r\n第二行\r\n");
    form.CloseDialog();
}
