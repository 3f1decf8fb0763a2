// The table from the keyboard: Enter and a double-click open the properties
// of the row's service, Shift+F10 and the menu key open the row's context
// menu at the row, F5 reloads wherever the focus is, and Esc closes the
// dialog, the report and the search panel. Keys and clicks come through the
// thread's input queue, as a user's do.
#include "InputDriving.h"
#include "MenuWatch.h"
#include "platform/MessageBoxPrompter.h"
#include "TableFixture.h"
#include "TestSeams.h"

#include <chrono>
#include <string>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

class KeyboardTest : public TableTest {
protected:
    HWND List(size_t c) const { return form.Table().List1[c].Handle(); }
    void Press(HWND control, WORD key, WORD modifier = 0) {
        ASSERT_TRUE(FocusControl(form.Handle(), control));
        ASSERT_TRUE(PressKey(key, modifier));
    }
    void Press(size_t c, WORD key, WORD modifier = 0) { Press(List(c), key, modifier); }

    // Two presses of the left button over a row, through the queue.
    void DoubleClick(size_t c, int row) {
        SetForegroundWindow(form.Handle());
        ASSERT_TRUE(ClickAt(List(c), {10, RowY(c, row)}, 2));
    }

    // The service the open dialog shows; then closes it.
    std::wstring DialogServiceThenClose() {
        if (!form.Dialog() || !form.Dialog()->IsOpen()) return L"<no dialog>";
        std::wstring name = form.Dialog()->Label1.Text();
        form.CloseDialog();
        return name;
    }
    // The screen point of a row's lower-left corner in a column.
    POINT LowerLeft(size_t c, int row) const {
        const RECT cell = form.Table().List1[c].ItemRect(row);
        POINT at{cell.left, cell.bottom};
        ClientToScreen(List(c), &at);
        return at;
    }
};

}  // namespace

TEST_F(KeyboardTest, EnterOpensThePropertiesOfTheRowTheKeysMovedToInEveryColumn) {
    for (size_t c = 0; c < 6; ++c) {
        SCOPED_TRACE(testing::Message() << "column " << c);
        LoadRows(8);
        Click(c, 2);
        Press(c, VK_DOWN);
        Press(c, VK_RETURN);
        EXPECT_EQ(DialogServiceThenClose(), L"Svc103");
        EXPECT_EQ(Marks(), MarkedInAll(3));
    }
    // After Ctrl+A, Enter marks the one row it opens, as a press does.
    Press(2, 'A', VK_CONTROL);
    Press(2, VK_UP);
    Press(2, VK_RETURN);
    EXPECT_EQ(DialogServiceThenClose(), L"Svc102");
    EXPECT_EQ(Marks(), MarkedInAll(2));
    // An empty table has no row to open.
    LoadRows(0);
    Press(1, VK_RETURN);
    EXPECT_FALSE(DialogOpen());
}

TEST_F(KeyboardTest, DoubleClickOpensThePropertiesOfTheRowUnderThePointerButNotBelowTheLastRow) {
    LoadRows(6);
    DoubleClick(2, 4);
    EXPECT_EQ(DialogServiceThenClose(), L"Svc104");
    EXPECT_EQ(Marks(), MarkedInAll(4));
    DoubleClick(5, 1);
    EXPECT_EQ(DialogServiceThenClose(), L"Svc101");
    DoubleClick(1, 9);  // below the last row
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(Marks(), MarkedInAll(1));
}

TEST_F(KeyboardTest, ShiftF10AndTheMenuKeyOpenTheRowMenuAtTheRowForItsService) {
    struct Case {
        size_t column;
        WORD key, modifier;
    };
    const Case cases[] = {{1, VK_F10, VK_SHIFT}, {4, VK_APPS, 0}, {0, VK_APPS, 0}, {5, VK_F10, VK_SHIFT}};
    int row = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "column " << k.column << " key " << k.key);
        LoadRows(8);
        Click(k.column, row);
        Press(k.column, VK_DOWN);
        const int expected = row + 1;
        MenuWatch watch;
        Press(k.column, k.key, k.modifier);
        ASSERT_EQ(watch.opened, 1);
        ASSERT_EQ(watch.places.size(), 1u);
        const POINT corner = LowerLeft(k.column, expected);
        EXPECT_NEAR(watch.places[0].x, corner.x, 2);
        EXPECT_NEAR(watch.places[0].y, corner.y, 2);
        EXPECT_EQ(Marks(), MarkedInAll(expected));
        EXPECT_EQ(ServiceTableTestSeam::ActiveColumn(form.Table()), static_cast<int>(k.column));
        // The menu's first item opens the row's service.
        SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(view.moreinfo0().Id(), 0), 0);
        EXPECT_EQ(DialogServiceThenClose(), L"Svc10" + std::to_wstring(expected));
        row += 1;
    }
    // An empty table has no row for a menu.
    MenuWatch watch;
    LoadRows(0);
    Press(1, VK_APPS);
    Press(1, VK_F10, VK_SHIFT);
    EXPECT_EQ(watch.opened, 0);
}

TEST_F(KeyboardTest, F5ReloadsKeepingTheMarkedRowWhereverTheFocusIsWhileTheButtonCould) {
    LoadRows(4);
    Click(3, 2);
    const HWND places[] = {List(3), view.Text1().Handle(), view.Command1().Handle(), view.Command3(Form1::kSave).Handle()};
    int rows = 4;
    for (HWND focus : places) {
        SCOPED_TRACE(testing::Message() << "rows " << rows);
        api.services.push_back(MakeService(L"Svc" + std::to_wstring(100 + rows)));
        ++rows;
        Press(focus, VK_F5);
        EXPECT_EQ(form.Table().RowCount(), rows);
        EXPECT_EQ(view.Command1().Text(), L"服务数量  (" + std::to_wstring(rows) + L" 个)(&R)");
        EXPECT_EQ(Marks(), MarkedInAll(2));
    }
    // With the lower panel disabled (a run going on) F5 does nothing.
    api.services.push_back(MakeService(L"Svc199"));
    view.Frame2().SetEnabled(false);
    Press(List(1), VK_F5);
    EXPECT_EQ(form.Table().RowCount(), rows);
    view.Frame2().SetEnabled(true);
    // Shift+F5 is not F5.
    Press(List(1), VK_F5, VK_SHIFT);
    EXPECT_EQ(form.Table().RowCount(), rows);
}

TEST_F(KeyboardTest, EscClosesTheDialogAndTheReport) {
    LoadRows(3);
    Click(1, 1);
    Press(1, VK_RETURN);
    ASSERT_TRUE(DialogOpen());
    for (const int pass : {0, 1}) {
        SCOPED_TRACE(pass);
        // From the dialog's details text and from the report's button alike.
        const HWND window = pass == 0 ? form.Dialog()->Handle() : form.Report()->Handle();
        const HWND focus = pass == 0 ? form.Dialog()->Text1.Handle() : form.Report()->Command2.Handle();
        // A choice made in the dialog is dropped: Esc cancels.
        if (pass == 0) {
            ASSERT_TRUE(form.Dialog()->ChooseStartType(SERVICE_DISABLED));
        }
        ASSERT_TRUE(FocusControl(window, focus));
        ASSERT_TRUE(PressKey(VK_ESCAPE));
        EXPECT_FALSE(DialogOpen());
        EXPECT_EQ(api.Find(L"Svc101")->startType, DWORD{SERVICE_DEMAND_START});
        EXPECT_TRUE(IsWindowEnabled(form.Handle()));
        if (pass == 0) {
            Form1TestSeam::ShowReport(form, L"建立: 0/N/A\r\n", RunMode::Window);
            ASSERT_TRUE(DialogOpen());
        }
    }
    // Esc in the main window's table closes nothing else.
    Press(1, VK_ESCAPE);
    EXPECT_TRUE(form.Visible());
}

// Enter in the dialog presses the focused button, and OK from anywhere else:
// the details, the boxes (the start type box's own list closed).
TEST_F(KeyboardTest, EnterInTheDialogPressesTheFocusedButtonOrOk) {
    LoadRows(3);
    Click(1, 1);
    Press(1, VK_RETURN);
    ASSERT_TRUE(DialogOpen());
    Form2& dialog = *form.Dialog();
    // On 刷新: the dialog reads the service again and stays; the choice goes.
    ASSERT_TRUE(dialog.ChooseStartType(SERVICE_DISABLED));
    ASSERT_TRUE(FocusControl(dialog.Handle(), dialog.Command2[0].Handle()));
    ASSERT_TRUE(PressKey(VK_RETURN));
    EXPECT_TRUE(DialogOpen());
    EXPECT_EQ(dialog.ChosenStartType(), static_cast<std::int32_t>(SERVICE_DEMAND_START));
    // On 设置: applies and stays.
    ASSERT_TRUE(dialog.ChooseStartType(SERVICE_AUTO_START));
    ASSERT_TRUE(FocusControl(dialog.Handle(), dialog.Command1.Handle()));
    ASSERT_TRUE(PressKey(VK_RETURN));
    EXPECT_TRUE(DialogOpen());
    EXPECT_EQ(api.Find(L"Svc101")->startType, DWORD{SERVICE_AUTO_START});
    // In the details text and in the start type box: OK.
    for (const bool inDetails : {true, false}) {
        SCOPED_TRACE(inDetails ? "details" : "start type box");
        if (!DialogOpen()) {
            Press(1, VK_RETURN);
            ASSERT_TRUE(DialogOpen());
        }
        Form2& open = *form.Dialog();
        const DWORD wanted = inDetails ? SERVICE_DISABLED : SERVICE_DEMAND_START;
        ASSERT_TRUE(open.ChooseStartType(static_cast<std::int32_t>(wanted)));
        // A combo box hands the focus to its edit.
        const HWND target = inDetails ? open.Text1.Handle() : open.Combo1[1].Handle();
        FocusControl(open.Handle(), target);
        ASSERT_TRUE(GetFocus() == target || IsChild(target, GetFocus()));
        ASSERT_TRUE(PressKey(VK_RETURN));
        EXPECT_FALSE(DialogOpen());
        EXPECT_EQ(api.Find(L"Svc101")->startType, wanted);
    }
    EXPECT_TRUE(prompter.shown.empty());
}

// The open button's menu (preview, export) from the keyboard: Shift+F10,
// the menu key, Down and Alt+Down on the button open it below the button,
// and nothing is applied.
TEST_F(KeyboardTest, TheOpenButtonsMenuOpensFromTheKeyboardBelowIt) {
    LoadRows(3);
    view.Command3(Form1::kOpen).SetEnabled(true);
    HWND open = view.Command3(Form1::kOpen).Handle();
    RECT button{};
    GetWindowRect(open, &button);
    struct Case {
        WORD key, modifier;
    };
    for (const Case k : {Case{VK_F10, VK_SHIFT}, Case{VK_APPS, 0}, Case{VK_DOWN, 0}, Case{VK_DOWN, VK_MENU}}) {
        SCOPED_TRACE(testing::Message() << "key " << k.key << " with " << k.modifier);
        MenuWatch watch;
        Press(open, k.key, k.modifier);
        ASSERT_EQ(watch.opened, 1);
        ASSERT_EQ(watch.entries.size(), 1u);
        EXPECT_EQ(watch.entries[0], (std::vector<std::wstring>{L"预览更改 (不应用)(&P)", L"导出为 Ansible playbook(&E)"}));
        ASSERT_EQ(watch.places.size(), 1u);
        EXPECT_NEAR(watch.places[0].x, button.left, 2);
        EXPECT_NEAR(watch.places[0].y, button.bottom, 2);
    }
    EXPECT_TRUE(prompter.shown.empty()) << "nothing was applied";
    // On another control Down opens no menu.
    MenuWatch watch;
    Press(view.Command3(Form1::kSave).Handle(), VK_DOWN);
    EXPECT_EQ(watch.opened, 0);
}

// A box over the window (here one that closes itself) gives the focus back
// to the control that had it, not to the window.
TEST_F(KeyboardTest, AfterABoxClosesTheFocusIsBackWhereItWas) {
    LoadRows(3);
    for (HWND place : {List(2), view.Combo4().Handle()}) {
        HWND control = place;
        if (place == view.Combo4().Handle()) {
            COMBOBOXINFO info{};
            info.cbSize = sizeof(info);
            ASSERT_TRUE(GetComboBoxInfo(place, &info));
            control = info.hwndItem;  // the box's edit area takes the focus
        }
        ASSERT_TRUE(FocusControl(form.Handle(), control));
        MessageBoxPrompter boxes(form.Handle());
        boxes.CloseUnansweredAfter(std::chrono::milliseconds(300));
        boxes.Show({L"出错了", L"提示", PromptIcon::Exclamation, PromptButtons::Ok, 1});
        ui::Form::DoEvents();
        EXPECT_EQ(GetFocus(), control);
    }
}

TEST_F(KeyboardTest, EscClosesTheSearchPanelFromItAndFromTheTable) {
    LoadRows(5);
    const auto openPanel = [&] {
        Click(2, 1);
        SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(view.SearchColumn().Id(), 0), 0);
        ASSERT_TRUE(form.Table().Frame5.Visible());
    };
    openPanel();
    Press(form.Table().Text2.Handle(), VK_ESCAPE);
    EXPECT_FALSE(form.Table().Frame5.Visible());
    EXPECT_EQ(GetFocus(), List(2));  // the searched column takes the focus

    openPanel();
    Press(form.Table().Command7[ServiceTable::kNext].Handle(), VK_ESCAPE);
    EXPECT_FALSE(form.Table().Frame5.Visible());

    openPanel();
    Press(4, VK_ESCAPE);
    EXPECT_FALSE(form.Table().Frame5.Visible());

    // Elsewhere in the window Esc leaves the panel open.
    openPanel();
    Press(view.Text1().Handle(), VK_ESCAPE);
    EXPECT_TRUE(form.Table().Frame5.Visible());
}
