#pragma once
// What a process holds and has used, read from outside: its threads (a
// Toolhelp snapshot), its handles (the system's handle table; Wine's
// GetProcessHandleCount answers 0), its private bytes and its CPU time.
#include <windows.h>

namespace varnicle::bench {

struct ProcessCounts {
    int threads = 0;
    long handles = 0;             // from the system's handle table
    DWORD handleCountApi = 0;     // what GetProcessHandleCount says
    double privateKb = 0;         // private bytes, or the page-file use where Wine gives no private figure
    double workingSetKb = 0;
};

ProcessCounts CountsOf(HANDLE process);
// Threads of a process found by its executable's name (e.g. services.exe); -1 when none.
int ThreadsOfProgram(const wchar_t* exeName);
// The process of that name opened for its times, or null; the caller closes it.
HANDLE OpenProgram(const wchar_t* exeName);
// Kernel and user time of the process so far, in ms.
double CpuMs(HANDLE process);

}  // namespace varnicle::bench
