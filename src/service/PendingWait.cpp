/*
 * Judges from successive status readings whether a service still moves, timing its silence from
 * the last advance, not from the wait's start.
 */
#include "service/PendingWait.h"

#include <algorithm>

namespace varnicle {
namespace {

constexpr DWORD kShortestPauseMs = 1000;
constexpr DWORD kLongestPauseMs = 10000;

}  // namespace

bool IsPendingState(std::int32_t state) noexcept {
    return state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING || state == SERVICE_CONTINUE_PENDING ||
           state == SERVICE_PAUSE_PENDING;
}

PendingProgress::PendingProgress(const PendingStatus& first, ULONGLONG now) noexcept : last_(first), since_(now) {}

DWORD PendingProgress::PauseMs() const noexcept {
    // A hint of 25000 gives 2500 ms; a hint of 0 still pauses 1000.
    return std::clamp<DWORD>(last_.waitHint / 10, kShortestPauseMs, kLongestPauseMs);
}

bool PendingProgress::Advancing(const PendingStatus& reading, ULONGLONG now) noexcept {
    // A lower check point in the same state is no progress, and the higher one stays the mark to
    // beat.
    if (reading.state != last_.state || reading.checkPoint > last_.checkPoint) {
        last_ = reading;
        since_ = now;
        return true;
    }
    // The latest hint counts: a service may lengthen it while it reports
    // the same check point.
    last_.waitHint = reading.waitHint;
    // With a hint of 3000, exactly 3000 ms of standstill still passes and 3001 fails.
    return now - since_ <= reading.waitHint;
}

}  // namespace varnicle
