/*
 * Runs the program as a child process and acts on its window through separate runs of
 * varnicle_driver.exe, whose exit code and printed text bring back the outcome. The constructor
 * returns only after the driver's wait succeeds, so later calls start from a shown window.
 * CloseAfterClick ends the program, so it belongs last.
 */
#include "ShownProgram.h"

#include <cstdio>
#include <stdexcept>

namespace varnicle::bench {
namespace {

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace

ShownProgram::ShownProgram() : program_(Quoted(ProgramFolder() + L"varnicle.exe")) {
    if (!program_.Started()) throw std::runtime_error("varnicle.exe did not start");
    // A throw here skips ~ShownProgram, as construction is unfinished; program_ is still
    // destroyed.
    if (Driver(L"wait").exitCode != 0) throw std::runtime_error("the main window did not show");
}

ShownProgram::~ShownProgram() {
    Driver(L"close");
    program_.WaitForExit(10000);
}

RunResult ShownProgram::Driver(const std::wstring& arguments) {
    return Run(Quoted(ProgramFolder() + L"varnicle_driver.exe") + L" " + arguments);
}

ReloadTiming ShownProgram::TimedClick(const std::wstring& caption) {
    const RunResult result = Driver(L"timed-click " + caption);
    ReloadTiming timing;
    if (result.exitCode != 0 ||
        std::sscanf(result.output.c_str(), "%lf %lf", &timing.answeredMs, &timing.paintedMs) != 2)
        throw std::runtime_error("the timed click failed: " + result.output);
    return timing;
}

double ShownProgram::CloseAfterClick(const std::wstring& caption, int delayMs) {
    const RunResult result = Driver(L"click-then-close " + caption + L" " + std::to_wstring(delayMs));
    long long closedAt = 0;
    if (result.exitCode != 0 || std::sscanf(result.output.c_str(), "%lld", &closedAt) != 1)
        throw std::runtime_error("the click and close failed: " + result.output);
    // Waiting comes first, so the reading below marks the program's end.
    if (!program_.WaitForExit(10000)) return -1;
    LARGE_INTEGER now{}, frequency{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // closedAt is subtracted as a performance-counter reading from the driver's process. At
    // 10,000,000 counts a second, 25,000 counts give 2.5 ms.
    return static_cast<double>(now.QuadPart - closedAt) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

std::string ShownProgram::Caption(const std::wstring& prefix) {
    std::string caption = Driver(L"caption " + prefix).output;
    while (!caption.empty() && (caption.back() == '\n' || caption.back() == '\r')) caption.pop_back();
    return caption;
}

}  // namespace varnicle::bench
