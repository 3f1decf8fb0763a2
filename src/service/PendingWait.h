#pragma once
// How long to wait for a service on its way to a new state, as the contract
// of SERVICE_STATUS has it: a service in a pending state promises its next
// report (a higher check point, or another state) within its wait hint. A
// wait goes on for as long as the service keeps that promise, however long
// the whole takes, reads the status a tenth of the hint apart (1 to 10 s),
// and gives up only once the check point has stood still for longer than
// the hint.
#include <windows.h>

#include <cstdint>

namespace varnicle {

// The fields of a status a wait reads.
struct PendingStatus {
    std::int32_t state = 0;
    DWORD checkPoint = 0;
    DWORD waitHint = 0;
};

// Whether a state is one of the four on the way to another.
bool IsPendingState(std::int32_t state) noexcept;

// What a wait needs of whoever waits: the time, and a pause during which a
// window serves its queue (and a test moves its own clock).
class WaitPacer {
public:
    virtual ULONGLONG Now() = 0;
    // Waits `ms`; false when the wait is to end at once (the window closes).
    virtual bool Pause(DWORD ms) = 0;

protected:
    ~WaitPacer() = default;
};

// The progress of one service towards one state, reading by reading.
class PendingProgress {
public:
    // The first reading after the command, taken at `now`.
    PendingProgress(const PendingStatus& first, ULONGLONG now) noexcept;

    // The pause before the next reading: a tenth of the wait hint, 1 to 10 s.
    DWORD PauseMs() const noexcept;
    // Takes a reading at `now`; false once the service has broken its
    // promise: the same state, the check point no higher, for longer than
    // the wait hint it last gave.
    bool Advancing(const PendingStatus& reading, ULONGLONG now) noexcept;
    // How long the service promised its next step would take at most.
    DWORD WaitHint() const noexcept { return last_.waitHint; }

private:
    PendingStatus last_;
    ULONGLONG since_;  // when the check point (or the state) last moved
};

}  // namespace varnicle
