#pragma once
// Pacers for the waits of the service layer (service/PendingWait.h): one
// whose clock the test runs, so that a wait of minutes takes none and every
// pause is written down; and one that sleeps in real time, for Wine's
// manager and the project's test service.
#include "service/PendingWait.h"

#include <functional>
#include <vector>

namespace varnicle::test {

class SteppedPacer final : public WaitPacer {
public:
    ULONGLONG now = 1'000'000;
    std::vector<DWORD> pauses;  // every pause asked for, in order
    // Runs in each pause after the clock moved on; false ends the wait.
    std::function<bool()> during;

    ULONGLONG Now() override { return now; }
    bool Pause(DWORD ms) override {
        pauses.push_back(ms);
        now += ms;
        return !during || during();
    }
};

class SleepingPacer final : public WaitPacer {
public:
    ULONGLONG Now() override { return GetTickCount64(); }
    bool Pause(DWORD ms) override {
        Sleep(ms);
        return true;
    }
};

}  // namespace varnicle::test
