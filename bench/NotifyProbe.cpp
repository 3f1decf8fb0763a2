// Notice probe: what following one service's state through
// NotifyServiceStatusChangeW costs a process, apart from the program. For each
// way of following (see FollowWay) a process of its own follows one test
// service while this process pauses and continues it 1,000 times through the
// manager. Its threads, handles and private bytes are read from here before,
// every 250 changes and after; at the same moments the follower reads its own
// private bytes, its heaps (blocks in use, by size) and its address space.
// Prints figures; asserts nothing. An argument runs only the ways whose words
// (as printed) contain it, e.g. "watch", or "all"; without one, four ways.
#include "ChildProcess.h"
#include "NotifyFollower.h"
#include "ProcessCounts.h"
#include "support/ServiceFixture.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <exception>
#include <memory>
#include <string>
#include <vector>

using namespace varnicle;

namespace {

constexpr int kChanges = 1000;
constexpr int kEvery = 250;
constexpr DWORD kAnswerMs = 10000;

struct HandleCloser {
    void operator()(HANDLE handle) const noexcept {
        if (handle) CloseHandle(handle);
    }
};
using Handle = std::unique_ptr<void, HandleCloser>;

bool Send(const test::ScopedTestService& service, DWORD control) {
    const test::ScmHandle handle = service.Open(SERVICE_START | SERVICE_PAUSE_CONTINUE);
    SERVICE_STATUS status{};
    return control == 0 ? StartServiceW(handle.get(), 0, nullptr) != 0
                        : ControlService(handle.get(), control, &status) != 0;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A follower process, started with its events; the events are named after
// this process and the run, so runs side by side do not meet.
class FollowerProcess {
public:
    FollowerProcess(const std::wstring& service, const bench::FollowWay& way, int run)
        : prefix_(L"Local\\VarnicleNotifyProbe_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                  std::to_wstring(run) + L"_"),
          measure_(CreateEventW(nullptr, FALSE, FALSE, (prefix_ + L"measure").c_str())),
          measured_(CreateEventW(nullptr, FALSE, FALSE, (prefix_ + L"measured").c_str())),
          quit_(CreateEventW(nullptr, TRUE, FALSE, (prefix_ + L"quit").c_str())) {
        std::wstring line = L"\"" + bench::ProgramFolder() + L"bench_notify.exe\" follow " + service + L" " + prefix_ +
                            L" " + bench::Words(way);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION info{};
        std::fflush(stdout);
        if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
            CloseHandle(info.hThread);
            process_.reset(info.hProcess);
        }
        ready_ = process_ && WaitForSingleObject(measured_.get(), kAnswerMs) == WAIT_OBJECT_0;
    }
    ~FollowerProcess() {
        if (!process_) return;
        SetEvent(quit_.get());
        if (WaitForSingleObject(process_.get(), kAnswerMs) != WAIT_OBJECT_0) TerminateProcess(process_.get(), 1);
    }
    FollowerProcess(const FollowerProcess&) = delete;
    FollowerProcess& operator=(const FollowerProcess&) = delete;

    bool Ready() const { return ready_; }
    // The follower measures itself (and prints that); then it is measured from here.
    bench::ProcessCounts Measure() {
        SetEvent(measure_.get());
        WaitForSingleObject(measured_.get(), kAnswerMs);
        return bench::CountsOf(process_.get());
    }
    // Ends the follower; notices * 10 + last state seen, as it exits with.
    DWORD End() {
        SetEvent(quit_.get());
        DWORD code = 0;
        if (WaitForSingleObject(process_.get(), kAnswerMs) == WAIT_OBJECT_0) GetExitCodeProcess(process_.get(), &code);
        process_.reset();
        return code;
    }

private:
    std::wstring prefix_;
    Handle measure_, measured_, quit_;
    Handle process_;
    bool ready_ = false;
};

void PrintOutside(const char* when, const bench::ProcessCounts& counts) {
    std::printf("  %-14s from here: threads %3d, handles %4ld, private %8.0f KB, working set %8.0f KB\n", when,
                counts.threads, counts.handles, counts.privateKb, counts.workingSetKb);
    std::fflush(stdout);
}

struct Outcome {
    std::string way;
    double growthKb = 0;
    int changes = 0;
    int notices = 0;
    bool lastSeen = false;
    double secondHalfKb = 0;  // growth over the changes' second half: a trend, not warm-up
};

Outcome RunWay(const test::ScopedTestService& service, const bench::FollowWay& way, int run) {
    Outcome outcome;
    outcome.way = Narrow(bench::Words(way));
    std::printf("\n%s:\n", outcome.way.c_str());
    FollowerProcess follower(service.Name(), way, run);
    if (!follower.Ready()) {
        std::printf("  the follower did not start\n");
        return outcome;
    }
    Sleep(1000);
    const bench::ProcessCounts before = follower.Measure();
    PrintOutside("before:", before);
    bench::ProcessCounts half = before;
    DWORD last = 0;
    for (int i = 0; i < kChanges; ++i) {
        const bool pause = i % 2 == 0;
        last = pause ? SERVICE_PAUSED : SERVICE_RUNNING;
        if (!Send(service, pause ? SERVICE_CONTROL_PAUSE : SERVICE_CONTROL_CONTINUE)) break;
        if (!test::WaitForState(service.Name(), last, 10000)) break;
        if (++outcome.changes % kEvery == 0 && outcome.changes < kChanges) {
            const bench::ProcessCounts along = follower.Measure();
            PrintOutside(("after " + std::to_string(outcome.changes) + ":").c_str(), along);
            if (outcome.changes == kChanges / 2) half = along;
        }
    }
    Sleep(3000);
    const bench::ProcessCounts after = follower.Measure();
    PrintOutside("after (+3 s):", after);
    const DWORD code = follower.End();
    outcome.notices = static_cast<int>(code / 10);
    outcome.lastSeen = code % 10 == last;
    outcome.growthKb = after.privateKb - before.privateKb;
    outcome.secondHalfKb = after.privateKb - half.privateKb;
    return outcome;
}

// Runs the ways `only` chooses (see the file's head).
int Drive(const std::wstring& only) {
    test::RemoveLeftoverTestServices();
    test::ScopedTestService service;
    Send(service, 0);
    test::WaitForState(service.Name(), SERVICE_RUNNING, 10000);

    using bench::FollowWay;
    const std::vector<FollowWay> ways = {
        {L"poll", true, false, L"wait"},
        {L"poll+thread", true, false, L"wait"},
        {L"plain", true, false, L"wait"},
        {L"plain", false, false, L"wait"},
        {L"plain", true, true, L"wait"},
        {L"plain", true, false, L"window"},
        {L"watch", true, false, L"wait"},
        {L"watch", true, false, L"window"},
        {L"watch", true, false, L"doevents"},
    };
    // Without an argument, the floors, the plain call and the program's own
    // way (every way takes about a minute; "all" runs them all).
    const auto chosen = [&](size_t i) {
        if (only.empty()) return i == 0 || i == 1 || i == 2 || i == 7;
        return only == L"all" || bench::Words(ways[i]).find(only) != std::wstring::npos;
    };
    std::vector<Outcome> outcomes;
    for (size_t i = 0; i < ways.size(); ++i)
        if (chosen(i)) outcomes.push_back(RunWay(service, ways[i], static_cast<int>(i)));

    std::printf("\n%d pauses and continues each; the follower's private bytes read from here (resident anonymous memory "
                "under Wine):\n",
                kChanges);
    std::printf("  %-36s %7s %7s %10s %14s %17s %s\n", "way (api, asked again, block, loop)", "changes", "notices",
                "growth KB", "2nd half KB", "B/notice (2nd)", "last state told");
    for (const Outcome& o : outcomes) {
        const double perNotice = o.notices > 0 ? o.secondHalfKb * 1024.0 / (o.notices / 2.0) : 0;
        std::printf("  %-36s %7d %7d %+10.0f %+14.0f %+17.0f %s\n", o.way.c_str(), o.changes, o.notices, o.growthKb,
                    o.secondHalfKb, perNotice, o.lastSeen ? "yes" : "NO");
    }
    return 0;
}

}  // namespace

int main() {
    int argc = 0;
    const std::unique_ptr<wchar_t*, decltype(&LocalFree)> args(CommandLineToArgvW(GetCommandLineW(), &argc), &LocalFree);
    wchar_t** argv = args.get();
    try {
        if (argc >= 4 && std::wcscmp(argv[1], L"follow") == 0)
            return bench::Follow(argv[2], argv[3], bench::ParseWay(argc, argv, 4));
        return Drive(argc >= 2 ? argv[1] : L"");
    } catch (const std::exception& e) {
        std::printf("bench_notify failed: %s\n", e.what());
        return 1;
    }
}
