// On Wine's real manager with the project's test service: after keys move
// the table's row onto a service, the action button stops exactly that
// service, not the one marked before the keys.
#include "InputDriving.h"
#include "WindowFixture.h"
#include "support/ServiceFixture.h"
#include "TableDriving.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <functional>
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
