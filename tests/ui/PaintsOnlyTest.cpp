// Inside a PaintsOnly scope the thread's windows are painted and nothing
// else of its queue is served: posted and sent messages, timers and
// asynchronous calls wait for the scope's end, none is lost; DoEvents refuses.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ui/Form.h"
#include "ui/PaintsOnly.h"

namespace varnicle::ui::test {
namespace {

using namespace std::chrono_literals;

constexpr UINT kPosted = WM_APP + 1;
constexpr UINT kSent = WM_APP + 2;

std::vector<UINT> seen;  // messages the probe window handled, in order
bool apcRan = false;

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT || message == WM_TIMER || message == kPosted || message == kSent) seen.push_back(message);
    if (message == WM_TIMER) KillTimer(window, wParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

bool Seen(UINT message) {
    for (UINT m : seen)
        if (m == message) return true;
    return false;
}

struct EventCloser {
    void operator()(HANDLE event) const noexcept { CloseHandle(event); }
};
using Event = std::unique_ptr<std::remove_pointer_t<HANDLE>, EventCloser>;

class PaintsOnlyTest : public testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ProbeProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"PaintsOnlyProbe";
        windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, L"PaintsOnlyProbe", L"probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        UpdateWindow(window);
        Form::DoEvents();
        seen.clear();
        apcRan = false;
    }
    void TearDown() override { DestroyWindow(window); }

    HWND window = nullptr;
};

}  // namespace

TEST_F(PaintsOnlyTest, PaintsAndLeavesEverythingElseQueued) {
    PostMessageW(window, kPosted, 0, 0);
    SetTimer(window, 1, 10, nullptr);
    QueueUserAPC([](ULONG_PTR) { apcRan = true; }, GetCurrentThread(), 0);
    // A message sent from another thread is not answered inside the scope.
    std::atomic<bool> answered = false;
    std::atomic<bool> sending = false;
    std::thread sender([&] {
        sending = true;
        DWORD_PTR result = 0;
        answered = SendMessageTimeoutW(window, kSent, 0, 0, SMTO_NORMAL, 400, &result) != 0;
    });
    while (!sending) Sleep(1);
    InvalidateRect(window, nullptr, TRUE);

    const Event never(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    {
        PaintsOnly paintsOnly;
        EXPECT_TRUE(PaintsOnly::Held());
        EXPECT_FALSE(paintsOnly.Wait(never.get(), 600ms)) << "the event was never set";
        EXPECT_TRUE(Seen(WM_PAINT)) << "the invalidated window was not painted";
        EXPECT_FALSE(Seen(kPosted)) << "a posted message was served";
        EXPECT_FALSE(Seen(WM_TIMER)) << "a timer was served";
        EXPECT_FALSE(Seen(kSent)) << "a message sent from another thread was served";
        EXPECT_FALSE(apcRan) << "an asynchronous call ran";
        EXPECT_THROW(Form::DoEvents(), std::logic_error);
        sender.join();
        EXPECT_FALSE(answered);
    }
    EXPECT_FALSE(PaintsOnly::Held());

    // Nothing was lost: the queue gives it all once the scope has ended.
    for (int i = 0; i < 50 && !(Seen(kPosted) && Seen(WM_TIMER) && apcRan); ++i) {
        Form::DoEvents();
        Sleep(10);
    }
    EXPECT_TRUE(Seen(kPosted));
    EXPECT_TRUE(Seen(WM_TIMER));
    EXPECT_TRUE(apcRan);
}

TEST_F(PaintsOnlyTest, ReturnsAsSoonAsTheEventIsSet) {
    const Event done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread setter([&] {
        Sleep(50);
        SetEvent(done.get());
    });
    PaintsOnly paintsOnly;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(paintsOnly.Wait(done.get(), 10s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    setter.join();
    // A scope inside another holds the queue as well, and the outer one still holds it after.
    {
        PaintsOnly inner;
        EXPECT_TRUE(inner.Wait(done.get(), 0ms));
    }
    EXPECT_TRUE(PaintsOnly::Held());
}

// What waits in the queue (a message another thread sent, a posted one,
// input) is left there without the wait spinning on it.
TEST_F(PaintsOnlyTest, WaitsWithoutSpinningOnWhatItLeavesQueued) {
    PostMessageW(window, kPosted, 0, 0);
    std::atomic<bool> sending = false;
    std::thread sender([&] {
        sending = true;
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window, kSent, 0, 0, SMTO_NORMAL, 1500, &result);
    });
    while (!sending) Sleep(1);
    Sleep(50);  // the sent message is queued
    const auto cpuMs = [] {
        FILETIME created{}, exited{}, kernel{}, user{};
        GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
        const auto ms = [](const FILETIME& t) { return ((ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime) / 10000; };
        return ms(kernel) + ms(user);
    };
    const Event never(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const ULONGLONG before = cpuMs();
    {
        PaintsOnly paintsOnly;
        EXPECT_FALSE(paintsOnly.Wait(never.get(), 1000ms));
    }
    const ULONGLONG used = cpuMs() - before;
    sender.join();
    EXPECT_LT(used, 200u) << "the thread spent " << used << " ms of processor time in a wait of 1000 ms";
    Form::DoEvents();
}

}  // namespace varnicle::ui::test
