// What a reload of the shown main window holds and gives back at its end,
// on every path: the wait cursor (for its whole duration) and the lists'
// redrawing (while their rows are replaced).
#include "WindowFixture.h"
#include "support/MessageWatch.h"
#include "ui/RedrawScope.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct ReloadScopesTest : WindowFixture<> {
    const HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);

    void SetUp() override {
        for (int i = 0; i < 40; ++i) api.services.push_back(MakeService(L"Svc" + std::to_wstring(i)));
        Open();
        SetCursor(cross);
    }

    void ExpectGivenBack() {
        EXPECT_EQ(GetCursor(), cross);
        for (const auto& list : form.Table().List1) EXPECT_FALSE(ui::RedrawScope::IsSuspended(list.Handle()));
    }
};

}  // namespace

// The lists' redrawing is held while their rows are replaced, once, from
// the old rows to the new ones (while the rows are read they paint the old).
TEST_F(ReloadScopesTest, ReloadHoldsTheListsWhileReplacingTheRowsAndLeavesEveryListRedrawn) {
    struct Hold {
        bool redraw;
        int rows;
        bool operator==(const Hold&) const = default;
    };
    std::array<std::vector<Hold>, 6> holds;
    // What each WM_SETREDRAW a list gets says, with the list's rows then.
    std::vector<std::unique_ptr<MessageWatch>> watches;
    for (size_t c = 0; c < 6; ++c)
        watches.push_back(std::make_unique<MessageWatch>(
            form.Table().List1[c].Handle(), [&hold = holds[c]](HWND list, UINT message, WPARAM wParam, LPARAM) {
                if (message == WM_SETREDRAW)
                    hold.push_back({wParam != FALSE, static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0))});
            }));
    SendMessageW(view.Command1().Handle(), BM_CLICK, 0, 0);
    watches.clear();

    for (const auto& list : holds) EXPECT_EQ(list, (std::vector<Hold>{{false, 0}, {true, 40}}));
    ExpectGivenBack();
    ui::Form::DoEvents();
    for (const auto& list : form.Table().List1) {
        EXPECT_FALSE(GetUpdateRect(list.Handle(), nullptr, FALSE)) << "a list was left unpainted";
        // The scroll range follows the rows only once the list may redraw.
        SCROLLINFO info{sizeof(info), SIF_RANGE, 0, 0, 0, 0, 0};
        GetScrollInfo(list.Handle(), SB_VERT, &info);
        EXPECT_EQ(info.nMax, 39);
    }
}

TEST_F(ReloadScopesTest, FailingReloadGivesBothBack) {
    api.beforeEnum = [](int) { throw std::runtime_error("manager gone"); };
    EXPECT_THROW(form.GetServiceList(-1), std::runtime_error);
    ExpectGivenBack();
    EXPECT_EQ(api.OpenHandles(), 0);
}
