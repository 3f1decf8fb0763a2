// Access keys, pressed through the thread's input queue: Alt with a
// button's key presses it, Alt with a label's or a frame's key focuses the
// box it names, the bare key chooses a menu item; and in each window and
// each menu no two controls or items share a key, read back from the
// windows and menus themselves.
#include "InputDriving.h"
#include "MenuDriving.h"
#include "MenuKeys.h"
#include "MenuWatch.h"
#include "TableFixture.h"
#include "TestSeams.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

// The key after the caption's single "&", upper case; 0 when none.
wchar_t KeyIn(const std::wstring& caption) {
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != L'&') continue;
        if (caption[i + 1] == L'&') {
            ++i;
            continue;
        }
        return static_cast<wchar_t>(towupper(caption[i + 1]));
    }
    return 0;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring CaptionOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// Every control of the window whose caption carries an access key (a
// button, a label that shows access keys, a frame), by key; buttons with a
// caption but no key under key 0.
std::map<wchar_t, std::vector<std::wstring>> KeysOf(HWND window) {
    std::vector<HWND> children;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    std::map<wchar_t, std::vector<std::wstring>> keys;
    for (HWND child : children) {
        const std::wstring kind = ClassOf(child);
        const std::wstring caption = CaptionOf(child);
        const bool button = lstrcmpiW(kind.c_str(), L"Button") == 0;
        const bool label = lstrcmpiW(kind.c_str(), L"Static") == 0 && !(GetWindowLongPtrW(child, GWL_STYLE) & SS_NOPREFIX);
        const bool frame = kind == L"VarnicleFrame";
        if (caption.empty() || !(button || label || frame)) continue;
        if (KeyIn(caption) != 0 || button) keys[KeyIn(caption)].push_back(caption);
    }
    return keys;
}

// Keys held by more than one control or item, and captions without a key.
std::vector<std::wstring> Faults(const std::map<wchar_t, std::vector<std::wstring>>& keys) {
    std::vector<std::wstring> faults;
    for (const auto& [key, captions] : keys) {
        if (key == 0)
            for (const auto& caption : captions) faults.push_back(L"no key: " + caption);
        else if (captions.size() > 1)
            faults.push_back(std::wstring(L"shared key ") + key + L": " + captions[0] + L", " + captions[1]);
    }
    return faults;
}

class AccessKeysTest : public TableTest {
protected:
    HWND List(size_t c) const { return form.Table().List1[c].Handle(); }
    void AltKey(HWND owner, HWND focus, WORD key) {
        ASSERT_TRUE(FocusControl(owner, focus));
        ASSERT_TRUE(PressKey(key, VK_MENU));
    }
    static bool Holds(const ui::Control& control) {
        const HWND focus = GetFocus();
        return focus && (focus == control.Handle() || IsChild(control.Handle(), focus));
    }
};

}  // namespace

TEST_F(AccessKeysTest, AltWithTheActionButtonsKeyActsOnTheMarkedService) {
    struct Case {
        int action;     // chosen in the action box; -1: none
        DWORD before;   // the service's state
        WORD key;
        DWORD after;
    };
    const Case cases[] = {
        {-1, SERVICE_STOPPED, 'S', SERVICE_RUNNING},
        {1, SERVICE_RUNNING, 'T', SERVICE_STOPPED},
        {2, SERVICE_RUNNING, 'P', SERVICE_PAUSED},
        {3, SERVICE_PAUSED, 'E', SERVICE_RUNNING},
        // The button names another action: Alt+S presses nothing.
        {1, SERVICE_STOPPED, 'S', SERVICE_STOPPED},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "action " << k.action << " key " << static_cast<char>(k.key));
        LoadRows(4);
        api.Find(L"Svc102")->state = k.before;
        view.Combo3().SetListIndex(k.action);
        Click(3, 2);
        AltKey(form.Handle(), List(3), k.key);
        EXPECT_EQ(api.Find(L"Svc102")->state, k.after);
        EXPECT_EQ(api.Find(L"Svc101")->state, DWORD{SERVICE_STOPPED});
    }
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(AccessKeysTest, AltKeysOfTheMainWindowReloadAndDriveTheSearchPanel) {
    LoadRows(3);
    // Alt+R reloads, from any control.
    api.services.push_back(MakeService(L"Svc199"));
    AltKey(form.Handle(), view.Text1().Handle(), 'R');
    EXPECT_EQ(form.Table().RowCount(), 4);

    Click(1, 0);
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(view.SearchColumn().Id(), 0), 0);
    ServiceTable& table = form.Table();
    ASSERT_TRUE(table.Frame5.Visible());
    // The panel's key focuses its search text; its buttons find and close.
    AltKey(form.Handle(), List(1), 'F');
    EXPECT_TRUE(Holds(table.Text2));
    ASSERT_TRUE(TypeCharacter(L'S'));
    EXPECT_EQ(Marks(), MarkedInAll(0));
    AltKey(form.Handle(), List(1), 'N');
    EXPECT_EQ(Marks(), MarkedInAll(1));
    AltKey(form.Handle(), List(1), 'D');
    EXPECT_FALSE(table.Frame5.Visible());
    // Hidden, its keys do nothing.
    AltKey(form.Handle(), List(1), 'N');
    EXPECT_EQ(Marks(), MarkedInAll(1));
    // The open button is disabled (no profile): its key presses nothing.
    AltKey(form.Handle(), List(1), 'O');
    EXPECT_FALSE(DialogOpen());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(AccessKeysTest, DialogKeysFocusTheBoxesAndPressTheButtons) {
    LoadRows(3);
    Click(1, 1);
    ASSERT_TRUE(FocusControl(form.Handle(), List(1)));
    ASSERT_TRUE(PressKey(VK_RETURN));
    ASSERT_TRUE(DialogOpen());
    Form2& dialog = *form.Dialog();
    const struct {
        WORD key;
        const ui::Control* focused;
    } labels[] = {{'T', &dialog.Combo1[0]}, {'S', &dialog.Combo1[1]}, {'E', &dialog.Combo1[2]}};
    for (const auto& label : labels) {
        SCOPED_TRACE(static_cast<char>(label.key));
        AltKey(dialog.Handle(), dialog.Text1.Handle(), label.key);
        EXPECT_TRUE(Holds(*label.focused));
    }
    // Apply with a new start type, through its key.
    ASSERT_TRUE(dialog.ChooseStartType(SERVICE_DISABLED));
    AltKey(dialog.Handle(), dialog.Text1.Handle(), 'A');
    EXPECT_EQ(api.Find(L"Svc101")->startType, DWORD{SERVICE_DISABLED});
    // Refresh reads the service again.
    api.Find(L"Svc101")->startType = SERVICE_AUTO_START;
    AltKey(dialog.Handle(), dialog.Text1.Handle(), 'R');
    EXPECT_EQ(dialog.ChosenStartType(), static_cast<std::int32_t>(SERVICE_AUTO_START));
    // The main window's keys are not the dialog's.
    AltKey(dialog.Handle(), dialog.Text1.Handle(), 'V');
    EXPECT_TRUE(DialogOpen());
    AltKey(dialog.Handle(), dialog.Text1.Handle(), 'O');
    EXPECT_FALSE(DialogOpen());

    // The report's close button, by its key, before and after the countdown renames it.
    for (const int pass : {0, 1}) {
        SCOPED_TRACE(pass);
        Form1TestSeam::ShowReport(form, L"建立: 0/N/A\r\n", RunMode::Window);
        ASSERT_TRUE(DialogOpen());
        ReportWindow& report = *form.Report();
        if (pass == 1) {
            // A countdown stopped by a right press leaves "&Close".
            ReportWindowTestSeam::Countdown(report).SetEnabled(true);
            SendMessageW(report.Command2.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, 0);
            ASSERT_EQ(report.Command2.Text(), L"&Close");
        }
        AltKey(report.Handle(), report.Text1.Handle(), 'C');
        EXPECT_FALSE(DialogOpen());
    }
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(AccessKeysTest, MenuItemsAreChosenByTheirKeys) {
    LoadRows(4);
    Click(1, 2);
    {
        // The menu key opens the row menu; R chooses the properties.
        MenuKeys keys({'R'});
        ASSERT_TRUE(FocusControl(form.Handle(), List(1)));
        ASSERT_TRUE(PressKey(VK_APPS));
        EXPECT_EQ(keys.typed, 1u);
        EXPECT_EQ(keys.cancelled, 0);
    }
    ASSERT_TRUE(DialogOpen());
    EXPECT_EQ(form.Dialog()->SvcName(), L"Svc102");
    form.CloseDialog();
    {
        // T opens the state submenu, S starts the service.
        MenuKeys keys({'T', 'S'});
        ASSERT_TRUE(FocusControl(form.Handle(), List(1)));
        ASSERT_TRUE(PressKey(VK_APPS));
        EXPECT_EQ(keys.typed, 2u);
        EXPECT_EQ(keys.cancelled, 0);
    }
    EXPECT_EQ(api.Find(L"Svc102")->state, DWORD{SERVICE_RUNNING});
    {
        // A greyed item's key chooses nothing: the service runs, start is grey.
        MenuKeys keys({'T', 'S'});
        ASSERT_TRUE(FocusControl(form.Handle(), List(1)));
        ASSERT_TRUE(PressKey(VK_APPS));
        EXPECT_EQ(keys.typed, 2u);
    }
    EXPECT_EQ(api.CallCount("StartService"), 1);
}

TEST_F(AccessKeysTest, EachWindowAndMenuHasItsKeysOnce) {
    LoadRows(3);
    Click(1, 0);
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(view.SearchColumn().Id(), 0), 0);
    // The action button's key follows its action: each must be free.
    for (int action = 0; action < view.Combo3().ListCount(); ++action) {
        SCOPED_TRACE(action);
        view.Combo3().SetListIndex(action);
        const auto keys = KeysOf(form.Handle());
        EXPECT_EQ(Faults(keys), std::vector<std::wstring>{});
        // Every button but the drag line (no caption), the search panel and the action button.
        size_t withKeys = 0;
        for (const auto& [key, captions] : keys) withKeys += key ? captions.size() : 0;
        EXPECT_EQ(withKeys, 8u);
    }

    MenuWatch watch;
    Click(1, 1, /*right=*/true);
    ASSERT_EQ(watch.entries.size(), 1u);
    // By level: the menu's own items, and the submenu's behind its caption.
    std::map<std::wstring, std::map<wchar_t, std::vector<std::wstring>>> levels;
    std::vector<std::wstring> submenus;
    for (const std::wstring& entry : watch.entries[0]) {
        const size_t cut = entry.rfind(L" > ");
        const std::wstring level = cut == std::wstring::npos ? L"" : entry.substr(0, cut);
        const std::wstring item = cut == std::wstring::npos ? entry : entry.substr(cut + 3);
        levels[level][KeyIn(item)].push_back(item);
        if (!level.empty() && std::find(submenus.begin(), submenus.end(), level) == submenus.end()) {
            submenus.push_back(level);
            levels[L""][KeyIn(level)].push_back(level);  // the submenu's own caption
        }
    }
    ASSERT_EQ(levels.size(), 2u);
    for (const auto& [level, keys] : levels) {
        SCOPED_TRACE(level);
        EXPECT_EQ(Faults(keys), std::vector<std::wstring>{});
    }
    EXPECT_EQ(levels[L""].size(), 6u);  // five items and the submenu
    EXPECT_EQ(levels[L"服务状态(&T)"].size(), 6u);

    // The dialog in each of its uses.
    const auto check = [](const ui::Form& window) {
        const auto keys = KeysOf(window.Handle());
        EXPECT_EQ(Faults(keys), std::vector<std::wstring>{});
        return keys.size();
    };
    ChooseFromRowMenu(form, 1, view.moreinfo0());
    ASSERT_TRUE(DialogOpen());
    // Three labels, four buttons, and the button to a per-user instance's
    // template (shown for an instance only).
    EXPECT_EQ(check(*form.Dialog()), 8u);
    form.CloseDialog();
    ChooseFromRowMenu(form, 1, view.ChgSets0());
    ASSERT_TRUE(DialogOpen());
    EXPECT_EQ(check(*form.Dialog()), 8u);
    form.CloseDialog();
    Form1TestSeam::ShowReport(form, L"建立: 0/N/A\r\n", RunMode::Window);
    ASSERT_TRUE(DialogOpen());
    check(*form.Report());
    form.CloseDialog();
}
