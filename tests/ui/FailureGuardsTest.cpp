// The toolkit's guards on real windows: a handler or a tick that throws is
// said through the failure port, naming where, and the window goes on; the
// program's reporter shows each failure in a box from the message loop, one
// box at a time, a failure repeated at every message once.
#include "UiFixture.h"
#include "platform/FailureBoxes.h"
#include "platform/FailureReport.h"
#include "platform/AppInfo.h"
#include "support/RecordingFailureReporter.h"
#include "support/StandardStreamCapture.h"
#include "ui/Control.h"
#include "ui/Timer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace varnicle::ui::test {
namespace {

using varnicle::test::RecordingFailureReporter;

// A control whose paint always fails and whose clicks fail while told to.
class FailingControl final : public Control {
public:
    void Create(Container& parent) {
        static const wchar_t* const name = RegisterOwnClass(L"VarnicleTestFailing", CS_HREDRAW | CS_VREDRAW, nullptr);
        CreateChild(parent, name, 0, 0, TwipsRect{150, 150, 1500, 900}, {});
    }
    int paints = 0;
    int clicks = 0;
    bool failClicks = true;

protected:
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PAINT) {
            ++paints;
            throw std::runtime_error("paint");
        }
        if (message == WM_LBUTTONDOWN) {
            ++clicks;
            if (failClicks) throw std::system_error(static_cast<int>(ERROR_ACCESS_DENIED), std::system_category(), "click");
        }
        return Default(message, wParam, lParam);
    }
};

TEST_F(UiTest, AFailingHandlerIsSaidWithItsWindowAndMessageAndTheWindowGoesOn) {
    const RecordingFailureReporter reporter;
    FailingControl control;
    control.Create(frame);
    const int paintsAtStart = control.paints;
    Pump(50);
    const auto id = std::to_wstring(GetDlgCtrlID(control.Handle()));

    EXPECT_EQ(SendMessageW(control.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)), 0);
    control.failClicks = false;
    SendMessageW(control.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(control.clicks, 2) << "the window still takes messages";

    std::vector<CaughtFailure> clicks;
    for (const CaughtFailure& failure : reporter.Failures())
        if (failure.where.find(L"WM_LBUTTONDOWN") != std::wstring::npos) clicks.push_back(failure);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].where, L"窗口消息的处理 (VarnicleTestFailing #" + id + L", WM_LBUTTONDOWN)");
    EXPECT_EQ(clicks[0].code, std::optional<std::int32_t>{ERROR_ACCESS_DENIED});
    EXPECT_EQ(clicks[0].category, L"system");
    EXPECT_TRUE(AnyFailureCaught());

    // A failed paint is not asked for again and again: one failure per
    // invalidation, not one per turn of the loop.
    EXPECT_GE(control.paints, paintsAtStart + 1);
    const int paints = control.paints;
    Pump(200);
    EXPECT_EQ(control.paints, paints);
    InvalidateRect(control.Handle(), nullptr, TRUE);
    Pump(200);
    EXPECT_EQ(control.paints, paints + 1);
    size_t paintFailures = 0;
    for (const CaughtFailure& failure : reporter.Failures())
        if (failure.where.find(L"WM_PAINT") != std::wstring::npos) ++paintFailures;
    EXPECT_EQ(paintFailures, static_cast<size_t>(control.paints));
}

TEST_F(UiTest, AFailingTickStopsItsTimerAndIsSaidWithTheTimersName) {
    struct Case {
        const wchar_t* name;
        const wchar_t* where;
    };
    const Case cases[] = {{L"状态轮询", L"定时器的处理 (状态轮询)"}, {L"", L"定时器的处理 (每 30 毫秒)"}};
    for (const Case& c : cases) {
        const RecordingFailureReporter reporter;
        Timer timer;
        timer.SetName(c.name);
        int ticks = 0;
        timer.Tick = [&] {
            ++ticks;
            throw std::runtime_error("tick");
        };
        timer.SetInterval(30);
        ASSERT_TRUE(PumpUntil([&] { return ticks > 0; }, 3000));
        Pump(150);
        EXPECT_EQ(ticks, 1) << "the timer stopped after its failing tick";
        EXPECT_FALSE(timer.Enabled());
        const auto failures = reporter.Failures();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].where, c.where);
        EXPECT_EQ(failures[0].what, L"tick");
    }
}

// A prompter that keeps the boxes, answers at once, and can run something
// while a box is up (what a modal loop lets other messages do).
class ProbePrompter final : public Prompter {
public:
    PromptAnswer Show(const Prompt& prompt) override {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        shown.push_back(prompt);
        if (whileUp) {
            auto run = std::move(whileUp);
            whileUp = nullptr;
            run();
        }
        --depth;
        return PromptAnswer::Ok;
    }
    std::vector<Prompt> shown;
    std::function<void()> whileUp;
    int depth = 0;
    int maxDepth = 0;
};

CaughtFailure Failure(const std::wstring& what) { return {L"测试", what, std::nullopt, L""}; }

struct FailureBoxesTest : UiTest {
    ProbePrompter prompter;
    FailureBoxes boxes{prompter};
    InstalledFailureReporter installed{boxes};
};

// Not inside an asynchronous procedure call or a tick: the box comes from
// the message loop after it.
TEST_F(FailureBoxesTest, TheBoxIsShownFromTheLoopNotWhereTheFailureWasCaught) {
    size_t shownInside = 99;
    Timer timer;
    timer.Tick = [&] {
        timer.SetEnabled(false);
        ReportFailure(L"定时器", std::make_exception_ptr(std::runtime_error("in a tick")));
        shownInside = prompter.shown.size();
    };
    timer.SetInterval(20);
    ASSERT_TRUE(PumpUntil([&] { return !prompter.shown.empty(); }, 3000));
    EXPECT_EQ(shownInside, 0u);
    EXPECT_EQ(prompter.shown[0], (Prompt{L"程序内部错误\r\n位置: 定时器\r\nin a tick", kAppTitle, PromptIcon::Error,
                                         PromptButtons::Ok, 1}));

    static size_t s_shownInside;
    static ProbePrompter* s_prompter;
    s_shownInside = 99;
    s_prompter = &prompter;
    QueueUserAPC(
        [](ULONG_PTR) {
            ReportFailure(L"通知", std::make_exception_ptr(std::runtime_error("in a call")));
            s_shownInside = s_prompter->shown.size();
        },
        GetCurrentThread(), 0);
    ASSERT_TRUE(PumpUntil([&] { return prompter.shown.size() == 2; }, 3000));
    EXPECT_EQ(s_shownInside, 1u);
    EXPECT_EQ(prompter.shown[1].text, L"程序内部错误\r\n位置: 通知\r\nin a call");
}

// A failure that comes while a box is up waits for it to close; the same
// failure again and again (a handler failing at every message) is one box.
TEST_F(FailureBoxesTest, OneBoxAtATimeAndARepeatedFailureOnce) {
    prompter.whileUp = [&] {
        boxes.Report(Failure(L"second"));
        for (int i = 0; i < 50; ++i) boxes.Report(Failure(L"first"));  // the one up now
        boxes.Report(Failure(L"third"));
        boxes.Report(Failure(L"second"));  // waiting already
        Pump(100);  // the requests to show are served meanwhile
    };
    boxes.Report(Failure(L"first"));
    ASSERT_TRUE(PumpUntil([&] { return prompter.shown.size() >= 3; }, 3000));
    Pump(100);
    ASSERT_EQ(prompter.shown.size(), 3u);
    EXPECT_EQ(prompter.maxDepth, 1);
    EXPECT_NE(prompter.shown[0].text.find(L"first"), std::wstring::npos);
    EXPECT_NE(prompter.shown[1].text.find(L"second"), std::wstring::npos);
    EXPECT_NE(prompter.shown[2].text.find(L"third"), std::wstring::npos);
    EXPECT_EQ(boxes.Waiting(), 0u);

    // Shown a moment ago: not again yet.
    boxes.Report(Failure(L"first"));
    Pump(100);
    EXPECT_EQ(prompter.shown.size(), 3u);
}

TEST_F(UiTest, AFailureShownLongerAgoThanTheQuietTimeIsShownAgain) {
    ProbePrompter prompter;
    FailureBoxes boxes(prompter, FailureBoxes::Outlet::Boxes, std::chrono::milliseconds(200));
    boxes.Report(Failure(L"again"));
    ASSERT_TRUE(PumpUntil([&] { return prompter.shown.size() == 1; }, 3000));
    boxes.Report(Failure(L"again"));
    Pump(50);
    EXPECT_EQ(prompter.shown.size(), 1u);
    Sleep(250);
    boxes.Report(Failure(L"again"));
    EXPECT_TRUE(PumpUntil([&] { return prompter.shown.size() == 2; }, 3000));
}

// The command-line mode says a failure on standard error where it has one,
// in a box where it has none.
TEST_F(UiTest, StandardErrorFirstWritesWhereThereIsOneAndShowsABoxElse) {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 1 << 16));
    const HANDLE before = GetStdHandle(STD_ERROR_HANDLE);
    ProbePrompter prompter;
    FailureBoxes boxes(prompter, FailureBoxes::Outlet::StandardErrorFirst);

    SetStdHandle(STD_ERROR_HANDLE, write);
    boxes.Report(Failure(L"to the stream"));
    SetStdHandle(STD_ERROR_HANDLE, nullptr);
    boxes.Report(Failure(L"in a box"));
    SetStdHandle(STD_ERROR_HANDLE, before);

    char bytes[512] = {};
    DWORD got = 0;
    ReadFile(read, bytes, sizeof(bytes) - 1, &got, nullptr);
    CloseHandle(read);
    CloseHandle(write);
    EXPECT_EQ(varnicle::test::DecodedAsReadersDo(std::string(bytes, got)),
              L"程序内部错误\r\n位置: 测试\r\nto the stream\r\n");
    ASSERT_TRUE(PumpUntil([&] { return !prompter.shown.empty(); }, 3000));
    Pump(50);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find(L"in a box"), std::wstring::npos);
}

}  // namespace
}  // namespace varnicle::ui::test
