#pragma once
// Programs the benchmark starts beside itself: one run whose output is read
// whole, and a program that keeps running until the object ends.
#include <windows.h>

#include <string>

namespace varnicle::bench {

// The folder of the running program, with a trailing backslash.
std::wstring ProgramFolder();

struct RunResult {
    DWORD exitCode = 1;
    std::string output;  // standard output as written
};

// Runs a command line to its end and returns what it wrote.
RunResult Run(const std::wstring& commandLine);

class RunningProgram {
public:
    explicit RunningProgram(const std::wstring& commandLine);
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    // Gives a program that was asked to close time to end, then ends it.
    ~RunningProgram();

    bool Started() const { return process_ != nullptr; }
    DWORD ProcessId() const { return process_ ? GetProcessId(process_) : 0; }
    // Whether it ended within the time.
    bool WaitForExit(DWORD milliseconds) const;
    // The process, for its times and counts; null when it did not start.
    HANDLE Process() const noexcept { return process_; }

private:
    HANDLE process_ = nullptr;
};

}  // namespace varnicle::bench
