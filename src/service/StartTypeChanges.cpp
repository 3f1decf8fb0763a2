/*
 * Applies a list of start type changes on worker threads while the caller collects the results by
 * index. Each worker claims the next index under mutex_, makes the change without the lock, then
 * stores its outcome or exception under the lock. Reach widens the window of rows open to
 * claiming, Outcome waits for one result, and Stop ends the claiming; workers and caller all wait
 * on changed_.
 */
#include "service/StartTypeChanges.h"

#include <algorithm>

namespace varnicle {

StartTypeChanges::StartTypeChanges(NTServiceControl& services, std::vector<Change> changes,
                                   const ThreadStarter& startThread)
    : services_(services),
      connection_(services),
      running_(services),
      changes_(std::move(changes)),
      outcomes_(changes_.size(), 0),
      made_(changes_.size(), false),
      failures_(changes_.size()) {
    const std::size_t threads = std::min(kThreads, changes_.size());
    threads_.reserve(threads);
    try {
        for (std::size_t i = 0; i < threads; ++i) {
            if (startThread)
                threads_.push_back(startThread([this] { Work(); }));
            else
                threads_.emplace_back([this] { Work(); });
        }
    } catch (...) {
        // The threads already running wait for the start and take nothing:
        // told to stop, they end, and the run learns why it cannot go on.
        Stop();
        threads_.clear();  // joins
        throw;
    }
    {
        const std::lock_guard lock(mutex_);
        started_ = true;
    }
    changed_.notify_all();
}

// Stop must come before the join: a worker waiting for its row to come into reach would otherwise
// never wake.
StartTypeChanges::~StartTypeChanges() {
    Stop();
    threads_.clear();  // joins
}

void StartTypeChanges::Work() {
    for (;;) {
        std::size_t index = 0;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] {
                // With reached_ at 0 and kAhead at 4, rows 0 to 3 may be taken and row 4 waits for
                // Reach(1). The size test comes first because changes_[taken_] does not exist once
                // all are taken.
                return stopped_ || (started_ && (taken_ == changes_.size() || changes_[taken_].row < reached_ + kAhead));
            });
            if (stopped_ || taken_ == changes_.size()) return;
            index = taken_++;
        }
        std::int32_t outcome = 0;
        std::exception_ptr failure;
        try {
            const Change& change = changes_[index];
            outcome = services_.SetSvcConfig(change.name, -1, change.startType, -1);
        } catch (...) {
            // An exception leaving the thread's function would end the process, so it is kept for
            // Outcome to rethrow.
            failure = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            outcomes_[index] = outcome;
            failures_[index] = failure;
            // Set after a failure too, or Outcome would wait forever. vector<bool> packs its
            // elements, so even different indexes need the lock.
            made_[index] = true;
        }
        changed_.notify_all();
    }
}

void StartTypeChanges::Reach(std::size_t row) {
    {
        const std::lock_guard lock(mutex_);
        if (row <= reached_) return;
        reached_ = row;
    }
    changed_.notify_all();
}

std::int32_t StartTypeChanges::Outcome(std::size_t index) {
    if (index >= changes_.size()) return ERROR_INVALID_PARAMETER;
    // Opens the window before waiting, since a change beyond it would never be made. Reach locks
    // mutex_ itself, so it must run before the lock below.
    Reach(changes_[index].row);
    std::unique_lock lock(mutex_);
    // A change not taken before a stop is never made: it has no outcome.
    changed_.wait(lock, [&] { return made_[index] || (stopped_ && index >= taken_); });
    if (!made_[index]) return ERROR_CANCELLED;
    if (failures_[index]) std::rethrow_exception(failures_[index]);
    return outcomes_[index];
}

std::size_t StartTypeChanges::Stop() {
    std::size_t taken = 0;
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        taken = taken_;
    }
    changed_.notify_all();
    return taken;
}

}  // namespace varnicle
