#pragma once
// A piece of work split into shares run at the same time: the first on the
// calling thread, the others on threads of their own. The calling thread
// serves no messages meanwhile; it returns, or throws, only once every
// thread has ended.
#include "platform/FailureReport.h"

#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace varnicle {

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

}  // namespace varnicle
