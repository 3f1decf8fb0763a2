#pragma once
// How the thread that asked for a fill spends the time while the rows are
// read on other threads. Without one it reads a share of the rows itself and
// serves nothing meanwhile; a window's thread passes one that keeps its
// windows painted and shows how far the reading has come.
#include <windows.h>

#include <atomic>
#include <cstddef>

namespace varnicle {

class FillWait {
public:
    // Returns true once `done` is signalled, or false before that to end the
    // reading early: the fill then has its readers stop after the row each
    // is on, waits for them, and lists nothing. `rowsRead` grows as the
    // other threads read rows (services left out by the filter count).
    virtual bool Until(HANDLE done, const std::atomic<std::size_t>& rowsRead) = 0;

protected:
    ~FillWait() = default;
};

}  // namespace varnicle
