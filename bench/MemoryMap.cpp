/*
 * Measures the calling process in two passes over one MemoryMap, first its heaps, then its address
 * space. Both passes add to the fields, so they need the zeroed map that MapOwnMemory makes. Heap
 * pages can be counted in both, so the two sets of figures must not be summed.
 */
#include "MemoryMap.h"

#include <vector>

namespace varnicle::bench {
namespace {

void WalkHeaps(MemoryMap& map) {
    std::vector<HANDLE> heaps(64);
    DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    // The count may exceed the array: 70 heaps for 64 slots means a second call with 70.
    if (count > heaps.size()) {
        heaps.resize(count);
        count = GetProcessHeaps(count, heaps.data());
    }
    // The number of heaps can change between the calls, so the list is cut to the handles really
    // filled in.
    heaps.resize(count < heaps.size() ? count : heaps.size());
    for (HANDLE heap : heaps) {
        // Keeps other threads from changing the heap during the walk.
        if (!HeapLock(heap)) continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heap, &entry)) {
            if (entry.wFlags & PROCESS_HEAP_REGION) {
                map.heapCommittedBytes += entry.Region.dwCommittedSize;
            } else if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                map.heapBusyBytes += entry.cbData;
                ++map.heapBusyBlocks;
                ++map.busyBySize[entry.cbData];
            }
        }
        HeapUnlock(heap);
    }
}

void WalkAddressSpace(MemoryMap& map) {
    MEMORY_BASIC_INFORMATION info{};
    for (const char* at = nullptr; VirtualQuery(at, &info, sizeof(info)) == sizeof(info);
         at = static_cast<const char*>(info.BaseAddress) + info.RegionSize) {
        if (info.Type != MEM_PRIVATE) continue;
        ++map.privateRegions;
        if (info.State == MEM_COMMIT) map.privateCommittedBytes += info.RegionSize;
        if (info.State == MEM_RESERVE) map.privateReservedBytes += info.RegionSize;
        if (info.RegionSize == 0) break;
    }
}

}  // namespace

MemoryMap MapOwnMemory() {
    MemoryMap map;
    WalkHeaps(map);
    WalkAddressSpace(map);
    return map;
}

}  // namespace varnicle::bench
