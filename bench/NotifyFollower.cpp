/*
 * Runs the follower side of the probe. Follow opens three events that must already exist, builds
 * one Follower for the chosen way, and loops until quit is set. The loop owns the waiting and
 * calls AfterWait after each pass, while the follower owns the request or query and keeps notices
 * and lastState, which end up in the exit value. Notices arrive as callbacks on this same thread
 * during alertable waits, so the shared fields need no lock. A measure event adds a memory map to
 * a list, and at the end the first and last maps are compared.
 */
#include "NotifyFollower.h"

#include "MemoryMap.h"
#include "ProcessCounts.h"
#include "service/StatusWatch.h"
#include "service/Win32ScmApi.h"
#include "ui/Form.h"
#include "support/ServiceFixture.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <vector>

namespace varnicle::bench {
namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const noexcept {
        if (handle) CloseHandle(handle);
    }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// unique_ptr skips its deleter for null, so the empty Window of the "wait" loop destroys nothing.
struct WindowDestroyer {
    void operator()(HWND window) const noexcept { DestroyWindow(window); }
};
using Window = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

constexpr DWORD kEveryState = 0x7F;  // SERVICE_NOTIFY_STOPPED ... SERVICE_NOTIFY_PAUSED
constexpr DWORD kPollMs = 10;

// Gives 0 when the query fails. That is outside the valid states 1 to 7, so Ask then leaves no
// state out of its request.
DWORD QueryState(SC_HANDLE service) {
    SERVICE_STATUS status{};
    return QueryServiceStatus(service, &status) ? status.dwCurrentState : 0;
}

class Follower {
public:
    virtual ~Follower() = default;
    // Called each time the thread's wait returns.
    virtual void AfterWait() {}
    // With INFINITE only an event, input or a queued callback ends the wait. The "doevents" loop
    // never asks for this value.
    virtual DWORD WaitMs() const { return INFINITE; }
    int notices = 0;
    DWORD lastState = 0;
};

// NotifyServiceStatusChangeW called directly, asked again for any state but
// the one last seen.
class PlainFollower final : public Follower {
public:
    PlainFollower(const std::wstring& name, const FollowWay& way)
        : way_(way), service_(OpenServiceW(manager_.get(), name.c_str(), SERVICE_QUERY_STATUS)),
          block_(std::make_unique<SERVICE_NOTIFYW>()) {
        // The state is read before the first request so that Ask can leave it out. Otherwise the
        // first notice would report the state the service is already in.
        lastState = QueryState(service_.get());
        Ask();
    }
    // The handle's closing cancels the request; a notice already queued runs
    // (and is ignored) before the block goes.
    ~PlainFollower() override {
        // Told returns early on a null context, so this must come before the wait below. SleepEx
        // has to be alertable for a queued callback to run at all; it returns once one has run, or
        // after 500 ms.
        block_->pContext = nullptr;
        service_.reset();
        SleepEx(500, TRUE);
    }
    PlainFollower(const PlainFollower&) = delete;
    PlainFollower& operator=(const PlainFollower&) = delete;

    void AfterWait() override {
        // The wait also returns for timers, input and the driver's events, so a new request is
        // made only if a notice came since the last one. When asking inside the callback, told_
        // stays false and this does nothing.
        if (!told_) return;
        told_ = false;
        Ask();
    }

private:
    static void CALLBACK Told(void* block) {
        auto* self = static_cast<PlainFollower*>(static_cast<SERVICE_NOTIFYW*>(block)->pContext);
        if (self) self->OnTold(*static_cast<SERVICE_NOTIFYW*>(block));
    }
    void OnTold(const SERVICE_NOTIFYW& block) {
        ++notices;
        // The state must be copied before Ask, which uses it for the mask. With freshBlock, Ask
        // also frees the block that this reference points into, so nothing may read it afterwards.
        lastState = block.ServiceStatus.dwCurrentState;
        if (way_.askInCallback) Ask(); else told_ = true;
    }
    void Ask() {
        if (way_.freshBlock) block_ = std::make_unique<SERVICE_NOTIFYW>();
        *block_ = {};
        block_->dwVersion = SERVICE_NOTIFY_STATUS_CHANGE;
        block_->pfnNotifyCallback = &PlainFollower::Told;
        block_->pContext = this;
        // State n has bit n - 1. Running is 4, so seen is 1 << 3 = 0x08 and the mask becomes 0x7F
        // & ~0x08 = 0x77: every state but running.
        const DWORD seen = lastState >= 1 && lastState <= 7 ? 1u << (lastState - 1) : 0;
        const DWORD error = NotifyServiceStatusChangeW(service_.get(), kEveryState & ~seen, block_.get());
        if (error) std::printf("    request refused: %lu\n", error);
    }

    FollowWay way_;
    // Declared before service_ because the constructor opens the service through this handle, and
    // members are initialized in declaration order.
    test::ScmHandle manager_ = test::OpenManager(SC_MANAGER_CONNECT);
    test::ScmHandle service_;
    std::unique_ptr<SERVICE_NOTIFYW> block_;
    bool told_ = false;
};

// The program's own watch over its Win32 port.
class WatchFollower final : public Follower {
public:
    explicit WatchFollower(const std::wstring& name)
        : watch_(api_, [this](const std::wstring&, std::int32_t state) {
              ++notices;
              lastState = static_cast<DWORD>(state);
          }) {
        watch_.Follow({name});
        notices = 0;  // the first call tells the state it starts from
    }
    // Every wait that ran a notice returns: the watch is drained there, as
    // the program's message loop drains it on the message its wake posts.
    void AfterWait() override { watch_.Drain(); }

private:
    Win32ScmApi api_;
    StatusWatch watch_;
};

// No notices: the state queried every 10 ms; optionally a thread started and
// ended per change seen.
class PollFollower final : public Follower {
public:
    PollFollower(const std::wstring& name, bool threadPerChange)
        : service_(OpenServiceW(manager_.get(), name.c_str(), SERVICE_QUERY_STATUS)), threads_(threadPerChange) {
        lastState = QueryState(service_.get());
    }
    DWORD WaitMs() const override { return kPollMs; }
    void AfterWait() override {
        const DWORD state = QueryState(service_.get());
        // Only a difference between two polls counts, so a state that comes and goes within one
        // interval leaves no notice.
        if (state == lastState) return;
        lastState = state;
        ++notices;
        if (threads_) {
            // The handle closes at the end of this block without waiting for the thread, which
            // ends by itself when its function returns.
            const Handle thread(CreateThread(nullptr, 0, [](void*) -> DWORD { return 0; }, nullptr, 0, nullptr));
        }
    }

private:
    test::ScmHandle manager_ = test::OpenManager(SC_MANAGER_CONNECT);
    test::ScmHandle service_;
    bool threads_;
};

// An api word that matches none of these gets the plain follower, the only one that looks at
// askInCallback and freshBlock.
std::unique_ptr<Follower> MakeFollower(const std::wstring& name, const FollowWay& way) {
    if (way.api == L"watch") return std::make_unique<WatchFollower>(name);
    if (way.api == L"poll") return std::make_unique<PollFollower>(name, false);
    if (way.api == L"poll+thread") return std::make_unique<PollFollower>(name, true);
    return std::make_unique<PlainFollower>(name, way);
}

// The 30 ms timer has no callback, so it arrives as a message and keeps waking the message loop
// even when nobody touches the window. This function hides the API call of the same name inside
// the namespace, hence the leading :: on that call.
Window ShowWindow() {
    WNDCLASSW kind{};
    kind.lpfnWndProc = DefWindowProcW;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.lpszClassName = L"VarnicleNotifyProbe";
    RegisterClassW(&kind);
    Window window(CreateWindowExW(0, kind.lpszClassName, L"probe", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                  nullptr, kind.hInstance, nullptr));
    ::ShowWindow(window.get(), SW_SHOWNORMAL);
    UpdateWindow(window.get());
    SetTimer(window.get(), 1, 30, nullptr);
    return window;
}

// Prints the figures; returns the private bytes in KB.
double PrintSelf(const MemoryMap& map) {
    const ProcessCounts counts = CountsOf(GetCurrentProcess());
    std::printf("    itself:  threads %3d, private %8.0f KB | heaps: %6zu blocks, %7.1f KB in use, %7.1f KB committed"
                " | private commit %8.1f KB, reserved %8.1f KB, %zu regions\n",
                counts.threads, counts.privateKb, map.heapBusyBlocks, map.heapBusyBytes / 1024.0,
                map.heapCommittedBytes / 1024.0, map.privateCommittedBytes / 1024.0,
                map.privateReservedBytes / 1024.0, map.privateRegions);
    // The driver prints to the same standard output once it is told the measurement is done, so
    // this text must leave the buffer first.
    std::fflush(stdout);
    return counts.privateKb;
}

// What one notice left behind on average since `first` (taken before any
// change), and the block sizes whose count of blocks in use grew most.
void PrintGrowth(const MemoryMap& first, const MemoryMap& last, double privateKb, int notices) {
    if (notices > 0)
        std::printf("    per notice: %+.2f heap blocks, %+.0f B in use on the heaps, %+.0f B private\n",
                    (static_cast<double>(last.heapBusyBlocks) - static_cast<double>(first.heapBusyBlocks)) / notices,
                    (static_cast<double>(last.heapBusyBytes) - static_cast<double>(first.heapBusyBytes)) / notices,
                    privateKb * 1024.0 / notices);
    // Growth comes first in the pair so that the sort orders by it, with size breaking ties.
    std::vector<std::pair<long, size_t>> grown;  // (more blocks, size)
    for (const auto& [size, count] : last.busyBySize) {
        const auto before = first.busyBySize.find(size);
        // A size missing from the first map counts as 0 there: 1,000 blocks now give +1000, while
        // 10 before and 1,010 now give the same. Sizes that shrank are not listed.
        const long more = static_cast<long>(count) - (before == first.busyBySize.end() ? 0 : static_cast<long>(before->second));
        if (more > 0) grown.emplace_back(more, size);
    }
    std::sort(grown.rbegin(), grown.rend());
    std::printf("    heap blocks in use that grew most, by size:");
    for (size_t i = 0; i < grown.size() && i < 5; ++i) std::printf(" %zu B x%+ld;", grown[i].second, grown[i].first);
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

// The words keep ParseWay's order and are separated by spaces, so they split into its four
// arguments. The default way gives "plain callback same wait".
std::wstring Words(const FollowWay& way) {
    return way.api + (way.askInCallback ? L" callback" : L" after-wait") + (way.freshBlock ? L" fresh" : L" same") +
           L" " + way.loop;
}

// With fewer than four words from `first` on, the default way is returned whole. Any second word
// but "callback" means after the wait, and any third but "fresh" means the same block.
FollowWay ParseWay(int argc, wchar_t** argv, int first) {
    FollowWay way;
    if (argc < first + 4) return way;
    way.api = argv[first];
    way.askInCallback = std::wcscmp(argv[first + 1], L"callback") == 0;
    way.freshBlock = std::wcscmp(argv[first + 2], L"fresh") == 0;
    way.loop = argv[first + 3];
    return way;
}

int Follow(const std::wstring& service, const std::wstring& eventPrefix, const FollowWay& way) {
    const Handle measure(OpenEventW(EVENT_ALL_ACCESS, FALSE, (eventPrefix + L"measure").c_str()));
    const Handle measured(OpenEventW(EVENT_ALL_ACCESS, FALSE, (eventPrefix + L"measured").c_str()));
    const Handle quit(OpenEventW(EVENT_ALL_ACCESS, FALSE, (eventPrefix + L"quit").c_str()));
    if (!measure || !measured || !quit) return -1;
    const bool window = way.loop != L"wait";
    const Window shown = window ? ShowWindow() : Window();
    const std::unique_ptr<Follower> follower = MakeFollower(service, way);
    std::vector<MemoryMap> maps;
    std::vector<double> privateKb;
    SetEvent(measured.get());  // ready

    HANDLE events[] = {measure.get(), quit.get()};
    for (bool running = true; running;) {
        DWORD woke = WAIT_TIMEOUT;
        if (way.loop == L"doevents") {
            ui::Form::DoEvents();
            // The zero timeout only looks at the events, and the sleep is skipped if one is set.
            // Neither call is alertable, so no queued notice runs in them.
            woke = WaitForMultipleObjects(2, events, FALSE, 0);
            if (woke == WAIT_TIMEOUT) Sleep(1);
        } else if (window) {
            // MWMO_ALERTABLE lets notices run during the wait. MWMO_INPUTAVAILABLE makes it return
            // for input already in the queue, which could otherwise be left waiting. Input returns
            // WAIT_OBJECT_0 + 2, which matches neither branch below.
            woke = MsgWaitForMultipleObjectsEx(2, events, follower->WaitMs(), QS_ALLINPUT,
                                               MWMO_ALERTABLE | MWMO_INPUTAVAILABLE);
            MSG message{};
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        } else {
            woke = WaitForMultipleObjectsEx(2, events, FALSE, follower->WaitMs(), TRUE);
        }
        // Comes before any measurement, so that a renewed request or a drained watch is already
        // part of the figures.
        follower->AfterWait();
        if (woke == WAIT_OBJECT_0) {
            maps.push_back(MapOwnMemory());
            privateKb.push_back(PrintSelf(maps.back()));
            SetEvent(measured.get());
        } else if (woke == WAIT_OBJECT_0 + 1) {
            running = false;
        }
    }
    if (maps.size() >= 2)
        PrintGrowth(maps.front(), maps.back(), privateKb.back() - privateKb.front(), follower->notices);
    // The state takes the last decimal digit: 1000 notices ending in running (4) give 10004, which
    // the driver splits with / 10 and % 10.
    return follower->notices * 10 + static_cast<int>(follower->lastState);
}

}  // namespace varnicle::bench
