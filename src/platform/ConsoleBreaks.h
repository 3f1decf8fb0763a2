#pragma once
// The console's Ctrl+C, Ctrl+Break and close during a command-line run.
// Without a handler of the program's own, the system's ends the program on
// the spot (ExitProcess), between two changes, with no report. With this
// one, each becomes the run's cancel: the change in flight is finished, the
// report written, and the run ends as a cancelled run does.
#include <windows.h>

#include <chrono>
#include <functional>

namespace varnicle {

class ConsoleBreaks {
public:
    // Ends the program with a code (ExitProcess; tests record it).
    using ProgramEnd = std::function<void(UINT code)>;

    // Registers the handler for as long as this lives; one at a time.
    // `cancel` is called on the thread the system starts for the handler:
    // it must be safe there (WindowWork::CancelEveryRun is). `exitCode` is
    // the run's, read when this goes, on the run's thread.
    ConsoleBreaks(std::function<void()> cancel, const int& exitCode, ProgramEnd end = {});
    // The run is over: the handler is taken back, and a close that waits
    // for the run ends the program with the run's code.
    ~ConsoleBreaks();
    ConsoleBreaks(const ConsoleBreaks&) = delete;
    ConsoleBreaks& operator=(const ConsoleBreaks&) = delete;

    // The function the system calls, on a thread of its own. Ctrl+C and
    // Ctrl+Break cancel the run, which goes on to its report. A close
    // cancels it, waits for it to end (the system ends the program about
    // 5 s after a close) and ends the program with the run's code (1 for a
    // cancelled run). With no run registered it leaves the event to the
    // system's handler (FALSE).
    static BOOL WINAPI Handle(DWORD event);

    // How long a close waits for the run: within the system's 5 s.
    static constexpr std::chrono::milliseconds kCloseWait{4500};

private:
    const int& exitCode_;
};

}  // namespace varnicle
