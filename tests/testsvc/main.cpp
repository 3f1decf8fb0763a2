// Entry of the test service. Started by the service control manager it
// serves until stopped; started from a console it prints its usage and
// fails, instead of waiting for a manager that will never call.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Options.h"
#include "TestService.h"

namespace {

struct LocalFreeDeleter {
    void operator()(wchar_t** p) const noexcept { LocalFree(p); }
};

std::vector<std::wstring> Arguments() {
    int argc = 0;
    const std::unique_ptr<wchar_t*, LocalFreeDeleter> argv(CommandLineToArgvW(GetCommandLineW(), &argc));
    if (!argv) return {};
    return std::vector<std::wstring>(argv.get() + 1, argv.get() + argc);  // without the program
}

struct HandleCloser {
    void operator()(HANDLE h) const noexcept { CloseHandle(h); }
};

std::wstring ExeNameOf(DWORD pid, HANDLE snapshot, DWORD* parent) {
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID != pid) continue;
        if (parent) *parent = entry.th32ParentProcessID;
        return entry.szExeFile;
    }
    return {};
}

// The manager starts every service as a child of services.exe. Asking
// first matters: connecting to a manager that did not start us can wait
// on a busy control pipe for seconds before it fails.
bool StartedByServiceManager() {
    HANDLE raw = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (raw == INVALID_HANDLE_VALUE) return true;  // cannot tell: let the dispatcher decide
    const std::unique_ptr<void, HandleCloser> snapshot(raw);
    DWORD parent = 0;
    ExeNameOf(GetCurrentProcessId(), snapshot.get(), &parent);
    const std::wstring name = ExeNameOf(parent, snapshot.get(), nullptr);
    return lstrcmpiW(name.c_str(), L"services.exe") == 0;
}

}  // namespace

int main() {
    using namespace varnicle::testsvc;
    if (StartedByServiceManager() && RunService(ParseOptions(Arguments()))) return 0;
    std::fputs(kUsage, stderr);
    return 2;
}
