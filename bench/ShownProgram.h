#pragma once
// The program itself, started and shown as a user starts it, driven from
// outside through the end-to-end driver, as a user's clicks reach it.
#include "ChildProcess.h"

#include <string>

namespace varnicle::bench {

struct ReloadTiming {
    double answeredMs = 0;  // until the window serves its queue again
    double paintedMs = 0;   // until it has also painted everything
};

class ShownProgram {
public:
    // Starts varnicle.exe from the benchmark's folder and waits for its
    // window; throws std::runtime_error when it does not show.
    ShownProgram();
    ShownProgram(const ShownProgram&) = delete;
    ShownProgram& operator=(const ShownProgram&) = delete;
    // Closes the window and waits for the program to end.
    ~ShownProgram();

    // Presses the button whose caption starts with `caption` and times it.
    ReloadTiming TimedClick(const std::wstring& caption);
    // Presses the button whose caption starts with `caption` (posted), closes
    // the window `delayMs` later, and returns the milliseconds from the close
    // until the program has ended (negative: it did not end within 10 s).
    double CloseAfterClick(const std::wstring& caption, int delayMs);
    // The caption of the button whose caption starts with `prefix`, UTF-8.
    std::string Caption(const std::wstring& prefix);
    HANDLE Process() const noexcept { return program_.Process(); }

private:
    RunResult Driver(const std::wstring& arguments);

    RunningProgram program_;
};

}  // namespace varnicle::bench
