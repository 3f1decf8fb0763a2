// While other threads read the rows of a reload, the window's thread waits
// for them serving nothing of its queue but paints: a message sent to the
// window meanwhile is answered only once the table is whole, no handler
// runs, and the table paints its old rows until the new ones are all in.
#include "ProfileWindowFixture.h"
#include "TableFixture.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

class ReloadWaitTest : public TableTest {
protected:
    // A message sent from another thread; whether the window answered it
    // within `timeoutMs`, and the rows it had when it did.
    struct Answer {
        bool answered = false;
        int rows = -1;
    };
    Answer Probe(UINT timeoutMs) {
        Answer answer;
        DWORD_PTR rows = 0;
        answer.answered = SendMessageTimeoutW(form.Table().List1[kNameColumn].Handle(), LB_GETCOUNT, 0, 0,
                                              SMTO_NORMAL, timeoutMs, &rows) != 0;
        answer.rows = static_cast<int>(rows);
        return answer;
    }
};

}  // namespace

TEST_F(ReloadWaitTest, MessagesSentDuringTheReadsWaitForTheWholeTable) {
    const std::thread::id windowThread = std::this_thread::get_id();
    std::atomic<bool> probed = false;
    Answer during;
    api.beforeOpenService = [&](const std::wstring&, DWORD) {
        if (std::this_thread::get_id() == windowThread || probed.exchange(true)) return;
        during = Probe(300);
    };

    LoadRows(40);

    ASSERT_TRUE(probed) << "no row was read on another thread";
    EXPECT_FALSE(during.answered) << "the window served a message in the middle of the reload, with "
                                  << during.rows << " rows";
    // The same message from another thread once the reload is over is
    // answered, with the whole table.
    Answer after;
    std::atomic<bool> done = false;
    std::thread prober([&] {
        after = Probe(5000);
        done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    prober.join();
    EXPECT_TRUE(after.answered);
    EXPECT_EQ(after.rows, 40);
}

namespace {

std::vector<std::wstring> Names(int count) {
    std::vector<std::wstring> names;
    for (int i = 0; i < count; ++i) names.push_back(L"Svc" + std::to_wstring(100 + i));
    return names;
}

}  // namespace

// A window passing over the table while its rows are read: the table
// repaints at once, with its old rows, whole, under the wait cursor.
TEST_F(ReloadWaitTest, TheTablePaintsItsOldRowsWhileTheNewOnesAreRead) {
    LoadRows(40);
    HWND names = form.Table().List1[kNameColumn].Handle();
    struct Paint {
        int rows;
        bool waitCursor;
    };
    std::vector<Paint> paints;
    std::atomic<bool> reloading = false;
    std::atomic<bool> paintedDuringRead = false;
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    MessageWatch watch(names, [&](HWND, UINT message, WPARAM, LPARAM) {
        if (message != WM_PAINT || !reloading) return;
        paints.push_back({static_cast<int>(SendMessageW(names, LB_GETCOUNT, 0, 0)), GetCursor() == wait});
        paintedDuringRead = true;
    });
    const std::thread::id windowThread = std::this_thread::get_id();
    std::atomic<bool> invalidated = false;
    api.beforeOpenService = [&](const std::wstring&, DWORD) {
        if (std::this_thread::get_id() == windowThread || invalidated.exchange(true)) return;
        InvalidateRect(names, nullptr, TRUE);
        for (int i = 0; i < 300 && !paintedDuringRead; ++i) Sleep(10);
    };
    reloading = true;
    LoadNames(Names(60));
    reloading = false;

    ASSERT_TRUE(invalidated) << "no row was read on another thread";
    ASSERT_FALSE(paints.empty()) << "the table was not painted while its rows were read";
    EXPECT_EQ(paints.front().rows, 40) << "not the old table, whole";
    EXPECT_TRUE(paints.front().waitCursor);
    for (const Paint& paint : paints) EXPECT_TRUE(paint.rows == 40 || paint.rows == 60) << paint.rows << " rows painted";
    EXPECT_EQ(form.Table().RowCount(), 60);
}

// A click, a timer tick and an asynchronous call (as the manager's notices
// come) that arrive while the rows are read run only once the table is whole.
TEST_F(ReloadWaitTest, NoHandlerRunsUntilTheTableIsWhole) {
    LoadRows(20);
    bool reloading = false;
    struct Ran {
        bool ever = false, whileReloading = false;
    };
    Ran clicked, ticked, called;
    view.Command2().Click = [&] { clicked = {true, clicked.whileReloading || reloading}; };
    ui::Timer& sync = form.Table().Timer1;
    sync.Tick = [&, tick = sync.Tick] {
        ticked = {true, ticked.whileReloading || reloading};
        tick();
    };
    struct Call {
        Ran& ran;
        bool& reloading;
    } call{called, reloading};
    HANDLE windowThread = OpenThread(THREAD_SET_CONTEXT, FALSE, GetCurrentThreadId());
    ASSERT_NE(windowThread, nullptr);
    const std::thread::id windowThreadId = std::this_thread::get_id();
    std::atomic<bool> posted = false;
    api.beforeOpenService = [&](const std::wstring&, DWORD) {
        if (std::this_thread::get_id() == windowThreadId || posted.exchange(true)) return;
        PostMessageW(view.Command2().Handle(), BM_CLICK, 0, 0);
        QueueUserAPC(
            [](ULONG_PTR context) {
                auto& c = *reinterpret_cast<Call*>(context);
                c.ran = {true, c.ran.whileReloading || c.reloading};
            },
            windowThread, reinterpret_cast<ULONG_PTR>(&call));
        Sleep(300);  // ten periods of the column timer
    };
    ticked = {};
    reloading = true;
    LoadRows(30);
    reloading = false;
    ASSERT_TRUE(posted);

    EXPECT_TRUE(PumpUntil([&] { return clicked.ever && ticked.ever && called.ever; }, 3000))
        << "queued for after the reload: click " << clicked.ever << ", tick " << ticked.ever << ", call "
        << called.ever;
    EXPECT_FALSE(clicked.whileReloading);
    EXPECT_FALSE(ticked.whileReloading);
    EXPECT_FALSE(called.whileReloading);
    CloseHandle(windowThread);
}

// A read that lasts says on the reload button how many rows it has read,
// from about a second on and a few times a second; then the button shows
// the count of the table.
TEST_F(ReloadWaitTest, ALongReadCountsTheRowsReadOnTheButton) {
    LoadRows(8);
    using Clock = std::chrono::steady_clock;
    std::vector<std::pair<Clock::duration, std::wstring>> captions;
    Clock::time_point start;
    TextWatch watch(view.Command1().Handle(),
                    [&](const std::wstring& text) { captions.emplace_back(Clock::now() - start, text); });
    const std::thread::id windowThread = std::this_thread::get_id();
    api.beforeOpenService = [&](const std::wstring&, DWORD) {
        if (std::this_thread::get_id() != windowThread) Sleep(100);  // 15 rows a thread: at least 1.5 s
    };
    start = Clock::now();
    LoadRows(60);

    std::vector<std::pair<Clock::duration, int>> counts;
    const std::wstring prefix = L"正在读取服务: ";
    for (const auto& [at, text] : captions)
        if (text.rfind(prefix, 0) == 0) counts.emplace_back(at, std::stoi(text.substr(prefix.size())));
    ASSERT_FALSE(counts.empty()) << "no count shown in a read of more than a second";
    EXPECT_GE(counts.front().first, std::chrono::milliseconds(900));
    for (size_t i = 1; i < counts.size(); ++i) {
        EXPECT_GE(counts[i].first - counts[i - 1].first, std::chrono::milliseconds(200)) << "shown again too soon";
        EXPECT_GE(counts[i].second, counts[i - 1].second);
    }
    EXPECT_GT(counts.back().second, 0);
    EXPECT_LE(counts.back().second, 60);
    EXPECT_EQ(view.Command1().Text(), L"服务数量  (60 个)(&R)");
}
