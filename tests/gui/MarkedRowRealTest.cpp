// On Wine's real manager with the project's test service: after keys move
// the table's row onto a service, the action button stops exactly that
// service, not the one marked before the keys; a reload (F5), a sort, Esc
// from the dialog and an uninstall keep one marked row, on the same service
// (its neighbour once it is gone), and the focus in the table; Ctrl+F, the
// name column chosen from the keyboard and a name's first letters mark it.
#include "InputDriving.h"
#include "WindowFixture.h"
#include "support/ServiceFixture.h"
#include "TableDriving.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

constexpr int kStop = 1;  // "停止服务" in the action box

struct MarkedRowRealTest : WindowFixture<OverRealManager> {

    static void SetUpTestSuite() { RemoveLeftoverTestServices(); }

    void SetUp() override {
        form.Create();
        form.Show();
        view.Timer2().SetInterval(50);  // the stop's polling ends soon
        ui::Form::DoEvents();
    }

    static void Start(const ScopedTestService& service) {
        const ScmHandle handle = service.Open(SERVICE_START);
        ASSERT_TRUE(handle);
        ASSERT_TRUE(StartServiceW(handle.get(), 0, nullptr)) << GetLastError();
        ASSERT_TRUE(WaitForState(service.Name(), SERVICE_RUNNING, 10000));
    }

    HWND Names() const { return form.Table().List1[1].Handle(); }
    // Exactly one row is marked, in all six columns, and it holds `name`.
    void ExpectOnlyMarked(const std::wstring& name) {
        const int row = RowOf(form, name);
        ASSERT_GE(row, 0) << "not listed";
        for (const auto& column : form.Table().List1) {
            EXPECT_TRUE(column.Selected(row));
            EXPECT_EQ(column.SelectedCount(), 1);
        }
        EXPECT_EQ(form.LastIndex(), row);
    }
    // The focus is in the table's column `c`.
    void ExpectFocusIn(size_t c) { EXPECT_EQ(GetFocus(), form.Table().List1[c].Handle()); }
    // A left click through the input queue at a point of a control (pixels of its client area).
    static void ClickAt(HWND control, POINT at) { ASSERT_TRUE(test::ClickAt(control, at)); }
    int Current() const { return form.Table().List1[1].ListIndex(); }
    // A key in the name column, through the input queue.
    void Press(WORD key) {
        ASSERT_TRUE(FocusControl(form.Handle(), Names()));
        ASSERT_TRUE(PressKey(key));
    }
    // Presses the key while `more` holds, at most once per row.
    void PressWhile(WORD key, const std::function<bool()>& more) {
        for (int press = 0; press <= form.Table().RowCount() && more() && !HasFatalFailure(); ++press) Press(key);
    }
    // The service's first letter, typed until its row is current (each
    // press moves to the next row starting so, round to the top again).
    void TypeUntil(const std::wstring& name) {
        const int row = RowOf(form, name);
        PressWhile(static_cast<WORD>(towupper(name[0])), [&] { return Current() != row; });
        ASSERT_EQ(Current(), row);
    }
};

TEST_F(MarkedRowRealTest, TheActionButtonStopsTheServiceKeysMovedTo) {
    ScopedTestService before;  // marked first, then left by the keys
    ScopedTestService target;
    Start(before);
    Start(target);
    form.GetServiceList(-1);
    const int targetRow = RowOf(form, target.Name());
    ASSERT_GE(targetRow, 0);
    ASSERT_GE(RowOf(form, before.Name()), 0);

    struct Way {
        const char* name;
        std::function<void()> keys;
    };
    const Way ways[] = {
        {"typed letters", [&] { TypeUntil(target.Name()); }},
        {"End, Page Up, Down",
         [&] {
             Press(VK_END);
             PressWhile(VK_PRIOR, [&] { return Current() > targetRow; });
             PressWhile(VK_DOWN, [&] { return Current() < targetRow; });
         }},
        {"Home, Page Down, Up",
         [&] {
             Press(VK_HOME);
             PressWhile(VK_NEXT, [&] { return Current() < targetRow; });
             PressWhile(VK_UP, [&] { return Current() > targetRow; });
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TypeUntil(before.Name());
        ASSERT_EQ(form.LastIndex(), RowOf(form, before.Name()));
        way.keys();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(Current(), targetRow);
        for (const auto& column : form.Table().List1) {
            EXPECT_TRUE(column.Selected(targetRow));
            EXPECT_EQ(column.SelectedCount(), 1);
        }
        EXPECT_EQ(form.LastIndex(), targetRow);
        EXPECT_EQ(view.Text1().Text(), target.Name());

        view.Combo3().SetListIndex(kStop);
        Click(view.Command2());
        ASSERT_TRUE(PumpUntil([&] { return !view.Timer2().Enabled(); }));
        EXPECT_EQ(StateOf(target.Name()), DWORD{SERVICE_STOPPED});
        EXPECT_EQ(StateOf(before.Name()), DWORD{SERVICE_RUNNING});
        EXPECT_TRUE(prompter.shown.empty());
        Start(target);  // for the next way
    }
}

}  // namespace

namespace {

TEST_F(MarkedRowRealTest, ReloadSortEscAndUninstallKeepOneMarkedRowAndTheFocusInTheTable) {
    ScopedTestService first;
    ScopedTestService marked;
    std::optional<ScopedTestService> removed(std::in_place);
    form.GetServiceList(-1);
    TypeUntil(marked.Name());
    ExpectOnlyMarked(marked.Name());

    SCOPED_TRACE("F5");
    Press(VK_F5);
    ExpectOnlyMarked(marked.Name());
    ExpectFocusIn(1);

    {
        SCOPED_TRACE("a left click on the state header sorts, the mark follows its service");
        RECT header{};
        GetClientRect(form.Table().Label1[kStateColumn].Handle(), &header);
        ClickAt(form.Table().Label1[kStateColumn].Handle(), {header.right / 3, header.bottom / 2});
        EXPECT_EQ(form.Table().Label1[kStateColumn].Text(), L"服务状态 ▲");
        ExpectOnlyMarked(marked.Name());
        ExpectFocusIn(1);
        RECT start{};
        GetClientRect(form.Table().Label1[kStartColumn].Handle(), &start);
        ClickAt(form.Table().Label1[kStartColumn].Handle(), {start.right / 3, start.bottom / 2});
        ClickAt(form.Table().Label1[kStartColumn].Handle(), {start.right / 3, start.bottom / 2});
        EXPECT_EQ(form.Table().Label1[kStartColumn].Text(), L"服务启动 ▼");
        EXPECT_EQ(form.Table().Label1[kStateColumn].Text(), L"服务状态");
        ExpectOnlyMarked(marked.Name());
        // A reload lists in the manager's order again, the mark kept.
        Press(VK_F5);
        ExpectOnlyMarked(marked.Name());
    }

    {
        SCOPED_TRACE("Enter opens the dialog, Esc closes it");
        Press(VK_RETURN);
        ASSERT_TRUE(form.Dialog() && form.Dialog()->IsOpen());
        ASSERT_TRUE(PressKey(VK_ESCAPE));
        ASSERT_TRUE(PumpUntil([&] { return !form.Dialog()->IsOpen(); }));
        ui::Form::DoEvents();
        ExpectOnlyMarked(marked.Name());
        ExpectFocusIn(1);
    }

    {
        SCOPED_TRACE("an uninstall from the action button marks a neighbour, then typing marks one row");
        const std::wstring gone = removed->Name();
        TypeUntil(gone);
        const int row = RowOf(form, gone);
        const std::wstring above = form.Table().List1[1].List(row - 1);
        view.Combo3().SetListIndex(4);  // "卸载服务"
        prompter.answers = {PromptAnswer::Yes};
        ASSERT_TRUE(FocusControl(form.Handle(), view.Command2().Handle()));
        ASSERT_TRUE(PressKey(VK_SPACE));
        ASSERT_TRUE(PumpUntil([&] { return RowOf(form, gone) < 0; }));
        removed.reset();  // gone already: the scope finds nothing to remove
        ExpectOnlyMarked(above);
        ExpectFocusIn(1);
        TypeUntil(first.Name());
        ExpectOnlyMarked(first.Name());
    }
    EXPECT_TRUE(prompter.shown.size() == 1u) << "the uninstall's question alone";
}

TEST_F(MarkedRowRealTest, CtrlFTheNameColumnByKeysAndTheFirstLettersMarkTheService) {
    ScopedTestService wanted;
    form.GetServiceList(-1);
    ASSERT_TRUE(FocusControl(form.Handle(), form.Table().List1[kStateColumn].Handle()));
    ASSERT_TRUE(PressKey('F', VK_CONTROL));
    ASSERT_TRUE(form.Table().Frame5.Visible());
    EXPECT_EQ(GetFocus(), form.Table().Text2.Handle());
    EXPECT_EQ(form.Table().Frame5.Text(), L"搜索服务 服务状态(&F)");
    // Three columns to the left: the name column.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(PressKey(VK_LEFT, VK_CONTROL));
    EXPECT_EQ(form.Table().Frame5.Text(), L"搜索服务 服务名称(&F)");
    ASSERT_TRUE(PressKey(VK_RIGHT, VK_CONTROL));
    EXPECT_EQ(form.Table().Frame5.Text(), L"搜索服务 服务描述(&F)");
    ASSERT_TRUE(PressKey(VK_LEFT, VK_CONTROL));
    for (const wchar_t c : wanted.Name()) ASSERT_TRUE(TypeCharacter(c));
    EXPECT_EQ(form.Table().Text2.Text(), wanted.Name()) << "Ctrl+arrows typed nothing";
    ExpectOnlyMarked(wanted.Name());
    EXPECT_EQ(form.Table().Label9.Text(), L"搜索相关服务");

    // The panel covers no control: it lies between the table and the lower panel.
    RECT panel{}, lower{}, table{};
    GetWindowRect(form.Table().Frame5.Handle(), &panel);
    GetWindowRect(view.Frame2().Handle(), &lower);
    GetWindowRect(form.Table().HScroll1.Handle(), &table);
    EXPECT_LE(panel.bottom, lower.top);
    EXPECT_GE(panel.top, table.bottom);
    RECT names{};
    GetWindowRect(form.Table().List1[1].Handle(), &names);
    EXPECT_LE(names.bottom, panel.top);
}

}  // namespace
