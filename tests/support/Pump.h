#pragma once
// Serving the thread's message queue in window tests, so that posted
// messages and timer ticks arrive while a test waits for something.
#include "ui/Form.h"

#include <windows.h>

#include <functional>

namespace varnicle::test {

// Serves the queue until `done` holds or the time is up; false on time-out.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    for (;;) {
        ui::Form::DoEvents();
        if (done()) return true;
        if (GetTickCount64() > end) return false;
        Sleep(2);
    }
}

// Serves the queue for this long.
inline void Pump(int milliseconds) { PumpUntil([] { return false; }, milliseconds); }

}  // namespace varnicle::test
