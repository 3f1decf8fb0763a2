// A reload of 2,000 services of Wine's real manager in the shown main window,
// while another window keeps passing over it (its region invalidated from
// another thread every 100 ms): the table repaints while the rows are read,
// under the wait cursor, and every paint shows a whole table, the old one or
// the new one; a read of more than a second counts the rows read on the
// reload button.
#include "gui/WindowFixture.h"
#include "support/MessageWatch.h"
#include "support/ServiceFixture.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace varnicle::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kServices = 2000;

// The fleet is made once for the tests of this program.
struct ReloadLifeTest : WindowFixture<OverRealManager> {
    static void SetUpTestSuite() {
        RemoveLeftoverTestServices();
        for (int i = 0; i < kServices; ++i) {
            TestServiceOptions options;
            options.displayName = L"重读测试服务 " + std::to_wstring(i);
            fleet.push_back(std::make_unique<ScopedTestService>(options));
        }
    }
    static void TearDownTestSuite() { fleet.clear(); }
    static std::vector<std::unique_ptr<ScopedTestService>> fleet;
};
std::vector<std::unique_ptr<ScopedTestService>> ReloadLifeTest::fleet;

TEST_F(ReloadLifeTest, TheTablePaintsWholeWhileTwoThousandServicesAreRead) {
    Open();
    // The old table: the running services (the fleet's are stopped).
    view.Combo2().SelectQuietly(1);
    form.GetServiceList(-1);
    const int oldRows = form.Table().RowCount();
    ASSERT_LT(oldRows, kServices);
    view.Combo2().SelectQuietly(0);

    HWND names = form.Table().List1[kNameColumn].Handle();
    struct Paint {
        double atMs;
        int rows;
        bool waitCursor;
    };
    std::vector<Paint> paints;
    std::vector<std::wstring> captions;
    bool reloading = false;
    const Clock::time_point start = Clock::now();
    const auto msSince = [](Clock::time_point from) {
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    MessageWatch paintWatch(names, [&](HWND, UINT message, WPARAM, LPARAM) {
        if (message == WM_PAINT)
            paints.push_back({msSince(start), static_cast<int>(SendMessageW(names, LB_GETCOUNT, 0, 0)),
                              GetCursor() == wait});
    });
    MessageWatch captionWatch(view.Command1().Handle(), [&](HWND, UINT message, WPARAM, LPARAM lParam) {
        if (message == WM_SETTEXT && lParam && reloading) captions.emplace_back(reinterpret_cast<const wchar_t*>(lParam));
    });

    std::atomic<bool> done = false;
    std::thread passer([&] {
        while (!done) {
            RedrawWindow(form.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            Sleep(100);
        }
    });
    const Clock::time_point reloadStart = Clock::now();
    reloading = true;
    form.GetServiceList(-1);
    reloading = false;
    const double reloadMs = msSince(reloadStart);
    const double reloadStartMs = std::chrono::duration<double, std::milli>(reloadStart - start).count();
    done = true;
    passer.join();
    const int newRows = form.Table().RowCount();
    ui::Form::DoEvents();

    std::printf("reload of %d rows: %.0f ms, %zu paints of the table during it\n", newRows, reloadMs,
                static_cast<size_t>(std::count_if(paints.begin(), paints.end(), [&](const Paint& p) {
                    return p.atMs >= reloadStartMs && p.atMs <= reloadStartMs + reloadMs;
                })));
    EXPECT_GE(newRows, kServices);
    // Painted while the rows were read: the old table, whole, under the wait cursor.
    int paintedOld = 0;
    for (const Paint& paint : paints) {
        EXPECT_TRUE(paint.rows == oldRows || paint.rows == newRows)
            << "a table of " << paint.rows << " rows painted at " << paint.atMs << " ms";
        if (paint.atMs >= reloadStartMs && paint.rows == oldRows) {
            ++paintedOld;
            EXPECT_TRUE(paint.waitCursor);
        }
    }
    EXPECT_GE(paintedOld, 1) << "the table did not repaint while the rows were read (" << reloadMs << " ms)";
    if (reloadMs > 1500) {
        const auto counted = std::count_if(captions.begin(), captions.end(),
                                           [](const std::wstring& text) { return text.rfind(L"正在读取服务: ", 0) == 0; });
        EXPECT_GE(counted, 1) << "no count of the rows read in a reload of " << reloadMs << " ms";
        EXPECT_LE(counted, static_cast<long>(reloadMs / 200) + 1) << "shown more often than a few times a second";
    }
    EXPECT_EQ(view.Command1().Text(), L"服务数量  (" + std::to_wstring(newRows) + L" 个)(&R)");
    form.Close();
}

// A close posted 500 ms into the reload of 2,000 services ends the reading
// and then the program's message loop within a second; the table the reload
// would have replaced stays whole until the window is gone.
TEST_F(ReloadLifeTest, AClosePostedDuringTheReloadEndsTheProgramWithinASecond) {
    Open();
    view.Combo2().SelectQuietly(1);  // the old table: the running services
    form.GetServiceList(-1);
    const int oldRows = form.Table().RowCount();
    const std::wstring oldCaption = view.Command1().Text();
    view.Combo2().SelectQuietly(0);

    const HWND window = form.Handle();
    Clock::time_point posted{};
    std::atomic<bool> closePosted = false;
    std::thread closer([&] {
        Sleep(500);
        posted = Clock::now();
        closePosted = true;
        PostMessageW(window, WM_CLOSE, 0, 0);
    });
    const Clock::time_point reloadStart = Clock::now();
    form.GetServiceList(-1);
    const Clock::time_point reloadEnd = Clock::now();
    const bool postedDuringReload = closePosted;
    closer.join();
    ASSERT_TRUE(postedDuringReload) << "the reload was over before the close was posted";
    EXPECT_EQ(form.Table().RowCount(), oldRows) << "the old table stays whole";
    EXPECT_EQ(view.Command1().Text(), oldCaption);

    form.Run();  // serves the close; returns once the window is destroyed
    const Clock::time_point closed = Clock::now();
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf("close posted %.0f ms into the reload: the reading ended %.0f ms later, the window %.0f ms later\n",
                ms(posted - reloadStart), ms(reloadEnd - posted), ms(closed - posted));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_LT(ms(closed - posted), 1000.0);
}

}  // namespace
}  // namespace varnicle::test
