/*
 * Gathers figures about a process from system-wide lists and per-process queries. Threads and
 * program names come from Toolhelp snapshots, and handles from the system's table, each walked
 * from start to end or to the first match. CountsOf combines these with the memory counters, where
 * a failed memory query leaves those fields at 0 and a failed handle table gives -1.
 */
#include "ProcessCounts.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <memory>
#include <vector>

namespace varnicle::bench {
namespace {

struct SnapshotCloser {
    void operator()(HANDLE snapshot) const noexcept { CloseHandle(snapshot); }
};
using Snapshot = std::unique_ptr<void, SnapshotCloser>;

int ThreadsOf(DWORD pid) {
    const Snapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 entry{};
    // Toolhelp refuses an entry whose size is not set. The thread snapshot covers the whole system
    // whatever id is passed, so the loop filters by owner.
    entry.dwSize = sizeof(entry);
    int count = 0;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry))
        count += entry.th32OwnerProcessID == pid;
    return count;
}

// SystemHandleInformation (16): one entry per open handle of every process.
struct HandleEntry {
    // Order and widths must match what the system writes. In a 64-bit build the fields before the
    // pointer fill 8 bytes, and each entry takes 24 with padding.
    USHORT process;
    USHORT creatorBackTrace;
    UCHAR objectType;
    UCHAR attributes;
    USHORT handle;
    void* object;
    ACCESS_MASK access;
};
struct HandleTable {
    ULONG count;
    // Only the first of `count` entries that follow each other in the buffer.
    HandleEntry entries[1];
};
using QuerySystemInformation = LONG(NTAPI*)(ULONG, void*, ULONG, ULONG*);

long HandlesOf(DWORD pid) {
    const auto query = reinterpret_cast<QuerySystemInformation>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return -1;
    // 524,288 elements, 4 MB in a 64-bit build; the element type also gives the alignment the
    // table's pointers need. A table that does not fit fails the query and gives -1.
    std::vector<ULONG_PTR> buffer(1 << 19);
    ULONG length = 0;
    if (query(16, buffer.data(), static_cast<ULONG>(buffer.size() * sizeof(ULONG_PTR)), &length) != 0) return -1;
    const auto* table = reinterpret_cast<const HandleTable*>(buffer.data());
    long count = 0;
    // The entry keeps 16 bits of the process id, so pid is cut to the same width.
    for (ULONG i = 0; i < table->count; ++i) count += table->entries[i].process == static_cast<USHORT>(pid);
    return count;
}

// FILETIME counts 100 ns units, 10,000 to the millisecond: a low part of 50,000 gives 5 ms.
double Ms(const FILETIME& time) {
    return static_cast<double>((ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime) / 10000.0;
}

}  // namespace

ProcessCounts CountsOf(HANDLE process) {
    ProcessCounts counts;
    const DWORD pid = GetProcessId(process);
    counts.threads = ThreadsOf(pid);
    counts.handles = HandlesOf(pid);
    GetProcessHandleCount(process, &counts.handleCountApi);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof(memory);
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory))) {
        counts.privateKb = static_cast<double>(memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage) / 1024.0;
        counts.workingSetKb = static_cast<double>(memory.WorkingSetSize) / 1024.0;
    }
    return counts;
}

int ThreadsOfProgram(const wchar_t* exeName) {
    const Snapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        if (_wcsicmp(entry.szExeFile, exeName) == 0) return ThreadsOf(entry.th32ProcessID);
    return -1;
}

// Null also when the process is found but cannot be opened. With several of the same name, the
// first in the snapshot is taken.
HANDLE OpenProgram(const wchar_t* exeName) {
    const Snapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        if (_wcsicmp(entry.szExeFile, exeName) == 0)
            return OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    return nullptr;
}

// Sums the time of all threads, so it can exceed the time elapsed; 0 if the query fails.
double CpuMs(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    return Ms(kernel) + Ms(user);
}

}  // namespace varnicle::bench
