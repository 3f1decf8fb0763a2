#pragma once
// While it lives, the calling thread's windows keep painting and nothing
// else of the thread's queue is served: input, posted and sent messages,
// timers and asynchronous procedure calls wait until it ends, so no handler
// of the program runs meanwhile. For work that must not let any handler in
// (a reload whose table is not whole yet) but lasts long enough that a
// window that does not paint looks dead. DoEvents and a form's message loop
// refuse to run inside it: they would serve everything. Scopes may nest.
#include <windows.h>

#include <chrono>

namespace varnicle::ui {

class PaintsOnly {
public:
    PaintsOnly() noexcept;
    ~PaintsOnly();
    PaintsOnly(const PaintsOnly&) = delete;
    PaintsOnly& operator=(const PaintsOnly&) = delete;

    // Waits until `done` is signalled or `timeout` has passed, painting the
    // thread's windows that need it meanwhile; true when `done` was
    // signalled. It waits for the thread's input as well (taking none), as
    // the system expects of a window that answers. A failed wait throws its
    // system error.
    bool Wait(HANDLE done, std::chrono::milliseconds timeout);

    // Whether the calling thread is inside a scope.
    static bool Held() noexcept;
};

}  // namespace varnicle::ui
