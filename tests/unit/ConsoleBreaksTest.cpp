// The console's Ctrl+C, Ctrl+Break and close during a run: the handler's
// function, called as the system calls it (on a thread of its own), hands
// each to the run as its cancel; a close waits for the run's end and ends
// the program with the run's code; with no run it leaves the event to the
// system's own handler.
#include "platform/ConsoleBreaks.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using namespace varnicle;

namespace {

// What the system does: the handler runs on a new thread; its answer.
BOOL SignalFromTheSystem(DWORD event) {
    BOOL answer = FALSE;
    std::thread([&] { answer = ConsoleBreaks::Handle(event); }).join();
    return answer;
}

}  // namespace

TEST(ConsoleBreaks, CtrlCAndCtrlBreakCancelTheRunWhichGoesOn) {
    for (const DWORD event : {DWORD{CTRL_C_EVENT}, DWORD{CTRL_BREAK_EVENT}}) {
        SCOPED_TRACE(event);
        std::atomic<int> cancels{0};
        std::atomic<bool> ended{false};
        const int exitCode = 0;
        const ConsoleBreaks breaks([&] { ++cancels; }, exitCode, [&](UINT) { ended = true; });
        EXPECT_EQ(SignalFromTheSystem(event), TRUE) << "handled: the program is not ended";
        EXPECT_EQ(cancels, 1);
        EXPECT_FALSE(ended);
    }
}

// A close gives the run the system's few seconds: the run is cancelled, and
// once it has ended (its report written) the program ends with its code.
TEST(ConsoleBreaks, ACloseCancelsWaitsForTheRunAndEndsWithItsCode) {
    std::atomic<int> cancels{0};
    std::optional<UINT> endedWith;
    std::atomic<bool> ended{false};
    std::thread closing;
    BOOL answer = FALSE;
    {
        int exitCode = 0;
        const ConsoleBreaks breaks([&] { ++cancels; }, exitCode,
                                   [&](UINT code) {
                                       endedWith = code;
                                       ended = true;
                                   });
        closing = std::thread([&] { answer = ConsoleBreaks::Handle(CTRL_CLOSE_EVENT); });
        while (cancels == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The run finishes its change in flight and writes its report meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(ended) << "the program was ended before the run";
        exitCode = 1;  // a cancelled run's
    }  // the run ends here
    closing.join();
    EXPECT_EQ(answer, TRUE);
    ASSERT_TRUE(endedWith.has_value());
    EXPECT_EQ(*endedWith, 1u);
    EXPECT_EQ(cancels, 1);
}

// Before and after a run, the system's own handler ends the program.
TEST(ConsoleBreaks, WithNoRunTheSystemsHandlerDecides) {
    for (const DWORD event : {DWORD{CTRL_C_EVENT}, DWORD{CTRL_BREAK_EVENT}, DWORD{CTRL_CLOSE_EVENT}})
        EXPECT_EQ(SignalFromTheSystem(event), FALSE) << event;
    {
        const int exitCode = 0;
        const ConsoleBreaks breaks([] {}, exitCode, [](UINT) {});
        EXPECT_EQ(SignalFromTheSystem(CTRL_LOGOFF_EVENT), FALSE) << "not a console event of a person's";
    }
    EXPECT_EQ(SignalFromTheSystem(CTRL_C_EVENT), FALSE) << "the run is over";
}
