#pragma once
// What this process's memory is made of, as the process itself sees it: the
// blocks in use on its heaps (by size, to tell which allocations pile up)
// and its committed address space by kind. Under Wine, "private bytes" of
// GetProcessMemoryInfo are the Unix process's resident anonymous pages: they
// grow when new pages are touched, whatever the heap did before, and they
// include memory of Wine's own Unix side that no Windows view shows.
#include <windows.h>

#include <cstddef>
#include <map>

namespace varnicle::bench {

struct MemoryMap {
    size_t heapBusyBytes = 0;
    size_t heapBusyBlocks = 0;
    size_t heapCommittedBytes = 0;          // committed in the heaps' regions
    size_t privateCommittedBytes = 0;       // MEM_PRIVATE, committed, whole address space
    size_t privateReservedBytes = 0;        // MEM_PRIVATE, reserved only (thread stacks' unused part, ...)
    size_t privateRegions = 0;
    std::map<size_t, size_t> busyBySize;    // block size -> blocks in use
};

MemoryMap MapOwnMemory();

}  // namespace varnicle::bench
