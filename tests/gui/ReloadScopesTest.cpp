// What a reload of the shown main window holds and gives back at its end,
// on every path: the wait cursor (for its whole duration) and the lists'
// redrawing (while their rows are replaced).
#include "mainwindow/Form1.h"
#include "support/TempProgramEnvironment.h"
#include "support/FakeScmApi.h"
#include "support/RecordingPrompter.h"
#include "ui/RedrawScope.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct ReloadScopesTest : ::testing::Test {
    FakeScmApi api;
    RecordingPrompter prompter;
    NTServiceControl services{api};
    TempProgramEnvironment environment;  // a program folder of its own
    Form1 form{services, prompter};
    GivenEnvironment<Form1> given{form, environment};
    const HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);

    void SetUp() override {
        for (int i = 0; i < 40; ++i) api.services.push_back(MakeService(L"Svc" + std::to_wstring(i)));
        form.Create();
        form.Show();
        ui::Form::DoEvents();
        SetCursor(cross);
    }

    void ExpectGivenBack() {
        EXPECT_EQ(GetCursor(), cross);
        for (const auto& list : form.Table().List1) EXPECT_FALSE(ui::RedrawScope::IsSuspended(list.Handle()));
    }
};

// Keeps what each WM_SETREDRAW a list gets says, with the list's rows then.
class RedrawWatch {
public:
    template <class Hold>
    RedrawWatch(HWND window, std::vector<Hold>& seen)
        : window_(window), seen_([&seen](bool redraw, int rows) { seen.push_back({redraw, rows}); }) {
        SetWindowSubclass(window_, Proc, 4, reinterpret_cast<DWORD_PTR>(this));
    }
    ~RedrawWatch() { RemoveWindowSubclass(window_, Proc, 4); }
    RedrawWatch(const RedrawWatch&) = delete;
    RedrawWatch& operator=(const RedrawWatch&) = delete;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
        if (message == WM_SETREDRAW)
            reinterpret_cast<RedrawWatch*>(self)->seen_(wParam != FALSE,
                                                        static_cast<int>(SendMessageW(window, LB_GETCOUNT, 0, 0)));
        return DefSubclassProc(window, message, wParam, lParam);
    }
    HWND window_;
    std::function<void(bool, int)> seen_;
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
    std::vector<std::unique_ptr<RedrawWatch>> watches;
    for (size_t c = 0; c < 6; ++c)
        watches.push_back(std::make_unique<RedrawWatch>(form.Table().List1[c].Handle(), holds[c]));
    SendMessageW(form.Command1.Handle(), BM_CLICK, 0, 0);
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
