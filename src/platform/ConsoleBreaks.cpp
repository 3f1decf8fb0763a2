#include "platform/ConsoleBreaks.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace varnicle {
namespace {

// What the handler's thread shares with the run. It outlives every run: a
// close may still wait on it while the run that registered it ends.
struct Registration {
    std::mutex mutex;
    std::condition_variable ended;
    bool running = false;
    bool over = false;
    int exitCode = 0;
    std::function<void()> cancel;
    ConsoleBreaks::ProgramEnd end;
};

Registration& Shared() {
    static Registration registration;
    return registration;
}

}  // namespace

ConsoleBreaks::ConsoleBreaks(std::function<void()> cancel, const int& exitCode, ProgramEnd end)
    : exitCode_(exitCode) {
    Registration& shared = Shared();
    {
        const std::lock_guard lock(shared.mutex);
        if (shared.running) throw std::logic_error("控制台的中断已交给另一次运行");
        shared.running = true;
        shared.over = false;
        shared.exitCode = 0;
        shared.cancel = std::move(cancel);
        shared.end = end ? std::move(end) : ProgramEnd([](UINT code) { ExitProcess(code); });
    }
    // A program with no console gets no console events: nothing to register then.
    SetConsoleCtrlHandler(&ConsoleBreaks::Handle, TRUE);
}

ConsoleBreaks::~ConsoleBreaks() {
    SetConsoleCtrlHandler(&ConsoleBreaks::Handle, FALSE);
    Registration& shared = Shared();
    {
        const std::lock_guard lock(shared.mutex);
        shared.running = false;
        shared.over = true;
        shared.exitCode = exitCode_;
        shared.cancel = nullptr;
    }
    shared.ended.notify_all();
}

BOOL WINAPI ConsoleBreaks::Handle(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    Registration& shared = Shared();
    std::unique_lock lock(shared.mutex);
    if (!shared.running) return FALSE;
    const std::function<void()> cancel = shared.cancel;
    lock.unlock();
    cancel();
    if (event != CTRL_CLOSE_EVENT) return TRUE;
    // The console goes: once the run has written its report, the program
    // ends with the run's code; should the run not end in time, as a
    // cancelled run ends.
    lock.lock();
    const bool over = shared.ended.wait_for(lock, kCloseWait, [&] { return shared.over; });
    const UINT code = over ? static_cast<UINT>(shared.exitCode) : 1u;
    const ProgramEnd end = shared.end;
    lock.unlock();
    end(code);
    return TRUE;
}

}  // namespace varnicle
