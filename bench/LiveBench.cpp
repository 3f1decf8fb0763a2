// Live state benchmark, on Wine's real manager with 30 services of the test
// service beside Wine's own:
// - the shown program (varnicle.exe), its window tall enough for 30 rows and
//   scrolled to the test services, driven from this process: 20 changes of
//   a service in view (10 starts, 10 stops) made here through the manager's
//   API, each timed until the program's state cell shows it, beside this
//   process's own notice of the same change (the platform's floor);
// - the program's CPU while idle before its first reload (nothing followed)
//   and with the 30 rows followed, and its threads, handles and private
//   bytes before and after 1,000 state changes of a service in view, and
//   the same counts of this process with the main window shown in it;
// - the same shown main window in this process, idle with and without
//   following, in alternating rounds (the same table either way).
// Prints figures; asserts nothing.
#include "CountingScmApi.h"
#include "MemoryMap.h"
#include "ProcessCounts.h"
#include "RemoteTable.h"
#include "ShownProgram.h"
#include "Timing.h"
#include "mainwindow/Form1.h"
#include "service/Win32ScmApi.h"
#include "support/FakeEnvironment.h"
#include "support/RecordingPrompter.h"
#include "support/ServiceFixture.h"
#include "support/TempProgramEnvironment.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

using namespace varnicle;
using bench::Median;

namespace {

constexpr int kServices = 30;
constexpr int kRowsInView = 30;
constexpr int kChanges = 20;
constexpr int kNotifications = 1000;
constexpr DWORD kIdleMs = 20000;
constexpr int kIdleRounds = 3;

double NowMs() {
    LARGE_INTEGER now{}, frequency{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// This process's own request for the service's changes: when the platform
// tells a client, the floor of any program's cell.
class OwnNotice {
public:
    explicit OwnNotice(const test::ScopedTestService& service) : handle_(service.Open(SERVICE_QUERY_STATUS)) {
        SERVICE_STATUS status{};
        QueryServiceStatus(handle_.get(), &status);
        Ask(status.dwCurrentState);
    }
    // Closing the handle cancels the request, but a notice Wine's side took
    // just before may still be written into the block and queued: it is let
    // run (and ignored) before the block goes.
    ~OwnNotice() {
        block_.pContext = nullptr;
        handle_.reset();
        SleepEx(500, TRUE);
    }
    OwnNotice(const OwnNotice&) = delete;
    OwnNotice& operator=(const OwnNotice&) = delete;
    // Serves this thread's notices; the time `state` was told, or 0.
    double SeenAt(DWORD state) {
        SleepEx(0, TRUE);
        while (told_) {
            told_ = false;
            if (block_.ServiceStatus.dwCurrentState == state && seenAt_ == 0) seenAt_ = toldAt_;
            Ask(block_.ServiceStatus.dwCurrentState);
            SleepEx(0, TRUE);
        }
        return seenAt_;
    }
    void Reset() { seenAt_ = 0; }

private:
    static void CALLBACK Told(void* block) {
        auto* self = static_cast<OwnNotice*>(static_cast<SERVICE_NOTIFYW*>(block)->pContext);
        if (!self) return;
        self->told_ = true;
        self->toldAt_ = NowMs();
    }
    void Ask(DWORD seen) {
        block_ = {};
        block_.dwVersion = SERVICE_NOTIFY_STATUS_CHANGE;
        block_.pfnNotifyCallback = &OwnNotice::Told;
        block_.pContext = this;
        const DWORD every = 0x7F;
        NotifyServiceStatusChangeW(handle_.get(), every & ~(1u << (seen - 1)), &block_);
    }

    test::ScmHandle handle_;
    SERVICE_NOTIFYW block_{};
    bool told_ = false;
    double toldAt_ = 0;
    double seenAt_ = 0;
};

DWORD StateOf(const test::ScopedTestService& service) {
    const test::ScmHandle handle = service.Open(SERVICE_QUERY_STATUS);
    SERVICE_STATUS status{};
    QueryServiceStatus(handle.get(), &status);
    return status.dwCurrentState;
}

bool Send(const test::ScopedTestService& service, DWORD control) {
    const test::ScmHandle handle = service.Open(SERVICE_START | SERVICE_STOP | SERVICE_PAUSE_CONTINUE);
    SERVICE_STATUS status{};
    return control == 0 ? StartServiceW(handle.get(), 0, nullptr) != 0
                        : ControlService(handle.get(), control, &status) != 0;
}

bool WaitForCell(const bench::RemoteTable& table, int row, const std::wstring& text, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (table.Cell(row, 4) != text)
        if (GetTickCount64() > end) return false; else Sleep(2);
    return true;
}

// Grows the window until the name column shows at least `rows` rows.
void ShowRows(const bench::RemoteTable& table, int rows) {
    for (int height = 400; height < 1000 && table.RowsInView() < rows; height += 20) {
        table.SetHeight(height);
        Sleep(50);
    }
}

struct IdleShares {
    double program = 0, manager = 0;  // % of a core: the program, Wine's services.exe
};

IdleShares IdleCpu(HANDLE program, HANDLE manager, DWORD ms) {
    const double programBefore = bench::CpuMs(program);
    const double managerBefore = manager ? bench::CpuMs(manager) : 0;
    Sleep(ms);
    return {(bench::CpuMs(program) - programBefore) * 100.0 / ms,
            manager ? (bench::CpuMs(manager) - managerBefore) * 100.0 / ms : 0};
}

void PrintCounts(const char* when, const bench::ProcessCounts& counts) {
    std::printf("  %-20s threads %3d, handles %4ld (GetProcessHandleCount: %lu), private %.0f KB, working set %.0f KB\n",
                when, counts.threads, counts.handles, counts.handleCountApi, counts.privateKb, counts.workingSetKb);
}

void ProgramFigures(const std::vector<std::unique_ptr<test::ScopedTestService>>& services) {
    bench::ShownProgram program;
    const bench::RemoteTable table;
    ShowRows(table, kRowsInView);
    const int servicesThreadsBefore = bench::ThreadsOfProgram(L"services.exe");
    const bench::ProcessCounts unfollowed = bench::CountsOf(program.Process());
    const std::unique_ptr<void, decltype(&CloseHandle)> manager(bench::OpenProgram(L"services.exe"), &CloseHandle);
    Sleep(1000);
    const IdleShares idleUnfollowed = IdleCpu(program.Process(), manager.get(), kIdleMs);

    program.TimedClick(L"读取服务");
    const test::ScopedTestService& target = *services[kServices / 2];
    const int first = table.RowOf(services.front()->Name());
    const int row = table.RowOf(target.Name());
    table.ScrollTo(first);
    Sleep(1000);  // the program's tick takes the scroll and asks for the rows in view
    const int top = table.TopRow();
    const int inView = table.RowsInView();
    std::printf("program window: %d rows in view (rows %d to %d of %d), the changed service at row %d\n", inView, top,
                top + inView - 1, table.RowCount(), row);
    const bench::ProcessCounts followed = bench::CountsOf(program.Process());
    const int servicesThreadsFollowed = bench::ThreadsOfProgram(L"services.exe");
    const IdleShares idleFollowed = IdleCpu(program.Process(), manager.get(), kIdleMs);

    std::printf("\nidle CPU, %.0f s each (share of one core; Wine counts other processes' times in 10 ms steps):\n",
                kIdleMs / 1000.0);
    std::printf("                                               program   services.exe\n");
    std::printf("  nothing followed (before the first reload)   %.3f %%   %.3f %%\n", idleUnfollowed.program,
                idleUnfollowed.manager);
    std::printf("  %d rows in view followed                      %.3f %%   %.3f %%\n", inView, idleFollowed.program,
                idleFollowed.manager);
    std::printf("  difference                                   %+.3f %%   %+.3f %%\n",
                idleFollowed.program - idleUnfollowed.program, idleFollowed.manager - idleUnfollowed.manager);
    std::printf("threads while following %d rows: program %d -> %d, services.exe %d -> %d\n", inView,
                unfollowed.threads, followed.threads, servicesThreadsBefore, servicesThreadsFollowed);
    std::printf("handles of the program: %ld -> %ld\n", unfollowed.handles, followed.handles);

    // Latency of changes made here.
    OwnNotice notice(target);
    std::vector<double> cellMs, floorMs, beyondFloorMs;
    int missed = 0;
    for (int i = 0; i < kChanges; ++i) {
        const bool start = i % 2 == 0;
        const DWORD aim = start ? SERVICE_RUNNING : SERVICE_STOPPED;
        const std::wstring text = start ? L"运行  " : L"停止  ";
        notice.Reset();
        const double sent = NowMs();
        if (!Send(target, start ? 0 : SERVICE_CONTROL_STOP)) {
            std::printf("  change %d refused: %lu\n", i, GetLastError());
            continue;
        }
        double cellAt = 0;
        double floorAt = 0;
        const double giveUp = sent + 10000;
        while ((cellAt == 0 || floorAt == 0) && NowMs() < giveUp) {
            floorAt = notice.SeenAt(aim);
            if (cellAt == 0 && table.Cell(row, 4) == text) cellAt = NowMs();
            if (cellAt == 0 || floorAt == 0) SleepEx(1, TRUE);
        }
        if (cellAt == 0 || floorAt == 0) {
            ++missed;
            continue;
        }
        cellMs.push_back(cellAt - sent);
        floorMs.push_back(floorAt - sent);
        beyondFloorMs.push_back(cellAt - floorAt);
        Sleep(300);
    }
    std::printf("\n%d changes of a service in view made here (starts and stops), %d not seen within 10 s:\n",
                static_cast<int>(cellMs.size()), missed);
    std::printf("  median from the call until the program's cell shows it   %.1f ms (worst %.1f)\n", Median(cellMs),
                cellMs.empty() ? 0.0 : *std::max_element(cellMs.begin(), cellMs.end()));
    std::printf("  median from the call until this process's own notice      %.1f ms (floor)\n", Median(floorMs));
    std::printf("  median of the cell after that notice                       %.1f ms\n", Median(beyondFloorMs));

    // Growth over many notices: the same changes with the service out of
    // view first (nothing follows it: what the changes cost the program
    // anyway), then in view.
    if (StateOf(target) != SERVICE_RUNNING) {
        Send(target, 0);
        test::WaitForState(target.Name(), SERVICE_RUNNING, 10000);
    }
    const auto manyChanges = [&](bool watched) {
        table.ScrollTo(watched ? first : 0);
        Sleep(2000);
        const bench::ProcessCounts before = bench::CountsOf(program.Process());
        const double cpuBefore = bench::CpuMs(program.Process());
        const double started = NowMs();
        int changes = 0;
        std::vector<std::pair<int, bench::ProcessCounts>> along;  // a trend, not one difference
        for (int i = 0; i < kNotifications; ++i) {
            const bool pause = i % 2 == 0;
            if (!Send(target, pause ? SERVICE_CONTROL_PAUSE : SERVICE_CONTROL_CONTINUE)) break;
            if (!test::WaitForState(target.Name(), pause ? SERVICE_PAUSED : SERVICE_RUNNING, 10000)) break;
            if (++changes % 250 == 0 && changes < kNotifications)
                along.emplace_back(changes, bench::CountsOf(program.Process()));
        }
        const double busyMs = NowMs() - started;
        const double cpuDuring = bench::CpuMs(program.Process()) - cpuBefore;
        Sleep(6000);
        const bench::ProcessCounts after = bench::CountsOf(program.Process());
        std::printf("\n%d pauses and continues of a service %s in %.1f s; the program's CPU meanwhile %.0f ms\n",
                    changes, watched ? "in view (each a pending and a final state)" : "out of view", busyMs / 1000.0,
                    cpuDuring);
        PrintCounts("before:", before);
        for (const auto& [count, counts] : along) PrintCounts(("after " + std::to_string(count) + ":").c_str(), counts);
        PrintCounts("after (and 6 s):", after);
        return changes;
    };
    manyChanges(false);
    // The last change before the final one is a pause: the cell shows it
    // only if the notices came.
    manyChanges(true);
    Send(target, SERVICE_CONTROL_PAUSE);
    const bool cellRight = WaitForCell(table, row, L"暂停  ", 5000);
    std::printf("the cell shows a pause made after them: %s\n", cellRight ? "yes" : "NO");
    Send(target, SERVICE_CONTROL_STOP);
    test::WaitForState(target.Name(), SERVICE_STOPPED, 10000);
}

void PrintHeaps(const char* when, const bench::MemoryMap& map) {
    std::printf("  %-20s %zu blocks in use, %.1f KB in use, %.1f KB committed, %.1f KB free in committed pages\n", when,
                map.heapBusyBlocks, map.heapBusyBytes / 1024.0, map.heapCommittedBytes / 1024.0,
                (map.heapCommittedBytes - map.heapBusyBytes) / 1024.0);
}

bench::ProcessCounts OwnCounts() { return bench::CountsOf(GetCurrentProcess()); }

// Serves this thread's queue and notices for `ms`.
void ServeFor(DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (GetTickCount64() < end) {
        ui::Form::DoEvents();
        Sleep(5);
    }
}

// Serves this thread's queue and notices until the service is in `state`.
bool PumpUntilState(const test::ScopedTestService& service, DWORD state) {
    const ULONGLONG end = GetTickCount64() + 10000;
    while (StateOf(service) != state) {
        if (GetTickCount64() > end) return false;
        ui::Form::DoEvents();
        Sleep(1);
    }
    return true;
}

// Serves this thread's queue and notices until the form's cell shows `text`.
// A change waited for through the manager alone would often be over before
// the first look, and the notices would wait unserved until the end.
bool PumpUntilCell(Form1& form, int row, const std::wstring& text, DWORD timeoutMs = 10000) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (form.Table().Cell(row, kStateColumn) != text) {
        if (GetTickCount64() > end) return false;
        ui::Form::DoEvents();
        Sleep(1);
    }
    return true;
}

// The main window in this process following a service in view through
// 1,000 changes: this process's own counts and heaps before and after, and
// the notice requests its watch made meanwhile (one per notice).
void InProcessGrowth(const test::ScopedTestService& target) {
    Win32ScmApi win32;
    bench::CountingScmApi real(win32);
    test::RecordingPrompter prompter;
    NTServiceControl services(real);
    test::TempProgramEnvironment environment;
    Form1 form(services, prompter);
    form.SetEnvironment(environment);
    form.Create();
    form.FollowStates();
    form.Show();
    form.GetServiceList(-1);
    const int row = form.Table().RowOf(target.Name());
    form.Table().List1[1].SetTopIndex(row);
    Send(target, 0);
    PumpUntilState(target, SERVICE_RUNNING);
    ServeFor(2000);
    const bench::ProcessCounts before = OwnCounts();
    const bench::MemoryMap heapBefore = bench::MapOwnMemory();
    const long requestsBefore = real.counts["NotifyServiceStatusChange"];
    int changes = 0;
    for (int i = 0; i < kNotifications; ++i) {
        const bool pause = i % 2 == 0;
        if (!Send(target, pause ? SERVICE_CONTROL_PAUSE : SERVICE_CONTROL_CONTINUE)) break;
        if (!PumpUntilCell(form, row, pause ? L"暂停  " : L"运行  ")) break;
        ++changes;
    }
    ServeFor(6000);
    const bench::ProcessCounts after = OwnCounts();
    const bench::MemoryMap heapAfter = bench::MapOwnMemory();
    const long requests = real.counts["NotifyServiceStatusChange"] - requestsBefore;
    // A pause after them: the cell shows it only if the notices still come.
    Send(target, SERVICE_CONTROL_PAUSE);
    const bool cellRight = PumpUntilCell(form, form.Table().RowOf(target.Name()), L"暂停  ", 5000);
    std::printf("\nthe main window in this process, %d pauses and continues of a service in view; the cell shows a "
                "pause made after them: %s\n",
                changes, cellRight ? "yes" : "NO");
    PrintCounts("before:", before);
    PrintCounts("after (and 6 s):", after);
    std::printf("  notice requests meanwhile: %ld\n", requests);
    PrintHeaps("heaps before:", heapBefore);
    PrintHeaps("heaps after:", heapAfter);
    form.Close();
    Send(target, SERVICE_CONTROL_STOP);
    test::WaitForState(target.Name(), SERVICE_STOPPED, 10000);
}

// The same shown main window in this process, idle, following or not.
double InProcessIdle(bool follow) {
    Win32ScmApi real;
    test::RecordingPrompter prompter;
    NTServiceControl services(real);
    test::TempProgramEnvironment environment;
    Form1 form(services, prompter);
    form.SetEnvironment(environment);
    form.Create();
    if (follow) form.FollowStates();
    form.Show();
    form.GetServiceList(-1);
    for (int height = form.Height(); form.Table().NamesInView().size() < static_cast<size_t>(kRowsInView) && height < 15000;
         height += 300)
        form.Move(form.Left(), 0, form.Width(), height);
    form.Table().List1[1].SetTopIndex(std::max(form.Table().RowCount() - kRowsInView, 0));  // the test services
    ServeFor(1000);
    const double before = bench::CpuMs(GetCurrentProcess());
    const ULONGLONG end = GetTickCount64() + kIdleMs;
    HANDLE none = nullptr;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        MsgWaitForMultipleObjectsEx(0, &none, static_cast<DWORD>(end - now), QS_ALLINPUT,
                                    MWMO_ALERTABLE | MWMO_INPUTAVAILABLE);
        ui::Form::DoEvents();
    }
    const double share = (bench::CpuMs(GetCurrentProcess()) - before) * 100.0 / kIdleMs;
    form.Close();
    return share;
}

int RunBench() {
    test::RemoveLeftoverTestServices();
    std::printf("creating %d services...\n", kServices);
    // Made before the program starts and deleted after it ends: a program
    // following a service keeps the manager from deleting it.
    std::vector<std::unique_ptr<test::ScopedTestService>> services;
    for (int i = 0; i < kServices; ++i) {
        test::TestServiceOptions options;
        options.displayName = L"实时测试服务 " + std::to_wstring(i);
        services.push_back(std::make_unique<test::ScopedTestService>(options));
    }
    ProgramFigures(services);
    InProcessGrowth(*services[kServices / 2]);

    std::printf("\nthe same shown main window in this process, %d rows in view, idle %.0f s a round:\n", kRowsInView,
                kIdleMs / 1000.0);
    std::vector<double> plain, following;
    for (int round = 0; round < kIdleRounds; ++round) {
        plain.push_back(InProcessIdle(false));
        following.push_back(InProcessIdle(true));
    }
    std::printf("  not following   median %.3f %% of a core\n", Median(plain));
    std::printf("  following       median %.3f %% of a core\n", Median(following));
    std::printf("  difference      %+.3f %%\n", Median(following) - Median(plain));
    return 0;
}

}  // namespace

int main() {
    try {
        return RunBench();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_live: %s\n", error.what());
        return 1;
    }
}
