#pragma once
// The start-type changes of a run, made on a few threads at once while the
// caller walks its rows and takes their outcomes one by one, in order. The
// manager answers several calls at once, so the run waits for it side by
// side instead of in a row; the caller's thread stays free to serve its
// window between two outcomes. The threads keep only a few rows ahead of the
// caller, so a stop leaves few changes made past the row it came at.
#include "service/NTServiceControl.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace varnicle {

class StartTypeChanges {
public:
    struct Change {
        std::wstring name;
        std::int32_t startType = 0;
        std::size_t row = 0;  // rising from change to change
    };

    // Starts a thread that runs `work`: std::jthread's own, unless a test
    // gives one that fails.
    using ThreadStarter = std::function<std::jthread(std::function<void()> work)>;

    // Starts the changes through `services`, over one manager connection of
    // their own; while this object lives `services` refuses a fill and a new
    // keeper of handles (a keeper already open serves the changes). No change is taken before every
    // thread runs: should a thread fail to start, those started are stopped
    // and joined and the starter's exception (std::system_error) reaches
    // the caller, with no change made.
    StartTypeChanges(NTServiceControl& services, std::vector<Change> changes,
                     const ThreadStarter& startThread = {});
    // Stops taking changes and waits for those under way.
    ~StartTypeChanges();
    StartTypeChanges(const StartTypeChanges&) = delete;
    StartTypeChanges& operator=(const StartTypeChanges&) = delete;

    // The caller has come to `row`: changes of rows fewer than kAhead past
    // it may be taken.
    void Reach(std::size_t row);
    // What SetSvcConfig gave change `index` (0 or the system error code),
    // once it is made; reaches its row. Indexes are asked in order; one
    // never taken (after a stop) gives ERROR_CANCELLED.
    std::int32_t Outcome(std::size_t index);
    // Takes no further change; returns how many were taken (each of them is
    // or will be made, and its outcome can still be asked for).
    std::size_t Stop();

    static constexpr std::size_t kThreads = 4;
    static constexpr std::size_t kAhead = 4;

private:
    void Work();

    NTServiceControl& services_;
    NTServiceControl::ManagerConnection connection_;
    NTServiceControl::ChangesRunning running_;
    const std::vector<Change> changes_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::int32_t> outcomes_;
    std::vector<bool> made_;
    std::vector<std::exception_ptr> failures_;
    std::size_t taken_ = 0;
    std::size_t reached_ = 0;
    bool started_ = false;  // every thread runs: changes may be taken
    bool stopped_ = false;
    std::vector<std::jthread> threads_;  // last: joined before the state above goes
};

}  // namespace varnicle
