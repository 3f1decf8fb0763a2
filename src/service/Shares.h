#pragma once
// A piece of work split into shares run at the same time: the first on the
// calling thread and the others on threads of their own (the calling thread
// serves no messages meanwhile), or every share on a thread of its own while
// the calling thread waits as its caller says. Either returns, or throws,
// only once every thread has ended.
#include "platform/FailureReport.h"

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

namespace varnicle {

// Throws the first failure of a run of shares and says the others.
inline void RethrowFirstOfShares(const std::vector<std::exception_ptr>& failures) {
    std::exception_ptr first;
    for (const std::exception_ptr& failure : failures) {
        if (!failure) continue;
        if (!first)
            first = failure;
        else
            ReportFailure(L"同时进行的读取中的另一份", failure);
    }
    if (first) std::rethrow_exception(first);
}

// Calls work(share) for every share below `shares`. An exception thrown by
// a share's work reaches the caller once all threads are joined: the lowest
// share's (the calling thread's own first); the other shares' failures are
// said through the failure port, none is passed over. A thread that cannot
// be started throws at once, the threads started before it joined first.
template <class Work>
void RunShares(std::size_t shares, const Work& work) {
    std::vector<std::exception_ptr> failures(shares);
    {
        std::vector<std::jthread> threads;  // joined when the block is left, on every path
        threads.reserve(shares);
        for (std::size_t share = 1; share < shares; ++share)
            threads.emplace_back([&work, &failures, share] {
                try {
                    work(share);
                } catch (...) {
                    failures[share] = std::current_exception();
                }
            });
        if (shares > 0) {
            try {
                work(0);
            } catch (...) {
                failures[0] = std::current_exception();
            }
        }
    }
    RethrowFirstOfShares(failures);
}

// As RunShares, but every share runs on a thread of its own while the
// calling thread calls wait(done): `done`, a manual-reset event, is set once
// the last share has ended, however it ended. A failure of `wait` reaches the
// caller once the threads are joined, the shares' failures said beside it.
template <class Work, class Wait>
void RunSharesBeside(std::size_t shares, const Work& work, const Wait& wait) {
    struct EventCloser {
        void operator()(HANDLE event) const noexcept { CloseHandle(event); }
    };
    const std::unique_ptr<std::remove_pointer_t<HANDLE>, EventCloser> done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!done)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "无法创建等待后台工作结束所需的事件对象");
    // The waiter's failure first, then the shares'.
    std::vector<std::exception_ptr> failures(shares + 1);
    std::atomic<std::size_t> running = shares;
    if (shares == 0) SetEvent(done.get());
    {
        // Joined when the block is left, on every path; a thread that cannot
        // be started throws here, and the started ones are joined first.
        std::vector<std::jthread> threads;
        threads.reserve(shares);
        for (std::size_t share = 0; share < shares; ++share)
            threads.emplace_back([&work, &failures, &running, &done, share] {
                try {
                    work(share);
                } catch (...) {
                    failures[share + 1] = std::current_exception();
                }
                if (--running == 0) SetEvent(done.get());
            });
        try {
            wait(done.get());
        } catch (...) {
            failures[0] = std::current_exception();
        }
    }
    RethrowFirstOfShares(failures);
}

}  // namespace varnicle
