// What a reload of the shown main window holds for its duration and gives
// back at its end, on every path: the wait cursor and the lists' redrawing.
#include "mainwindow/Form1.h"
#include "support/TempProgramEnvironment.h"
#include "support/FakeScmApi.h"
#include "support/RecordingPrompter.h"
#include "ui/RedrawScope.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct ReloadScopesTest : ::testing::Test {
    FakeScmApi api;
    RecordingPrompter prompter;
    NTServiceControl services{api, prompter};
    TempProgramEnvironment environment;  // a program folder of its own
    Form1 form{services, prompter};
    GivenEnvironment<Form1> given{form, environment};
    const HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);

    // What the fill saw, taken at its first service.
    bool waitCursorDuringFill = false;
    int listsSuspendedDuringFill = 0;

    void SetUp() override {
        for (int i = 0; i < 40; ++i) api.services.push_back(MakeService(L"Svc" + std::to_wstring(i)));
        api.beforeOpenService = [this](const std::wstring& name, DWORD) {
            if (name != L"Svc0") return;
            waitCursorDuringFill = GetCursor() == LoadCursorW(nullptr, IDC_WAIT);
            for (const auto& list : form.Table().List1) listsSuspendedDuringFill += ui::RedrawScope::IsSuspended(list.Handle());
        };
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

}  // namespace

TEST_F(ReloadScopesTest, ReloadHoldsBothAndLeavesEveryListRedrawn) {
    SendMessageW(form.Command1.Handle(), BM_CLICK, 0, 0);

    EXPECT_TRUE(waitCursorDuringFill);
    EXPECT_EQ(listsSuspendedDuringFill, 6);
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
