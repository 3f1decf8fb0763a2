/*
 * Creates real services for tests, reads their state and removes them again. The constructor
 * writes a tag into each binary path, made of the creating program's process id and creation time,
 * and the leftover sweep reads that tag back to spare services whose program still runs. The
 * destructor and the sweep share one removal path: stop the service, end its process if it will
 * not stop, delete it, close the handle, then poll until the name no longer opens. Waiting is done
 * by polling against a steady clock with a time limit. Setup errors are thrown as
 * std::system_error, while a failed removal in the destructor becomes a test failure.
 */
#include "support/ServiceFixture.h"

#include <atomic>
#include <chrono>
#include <cwchar>
#include <string_view>
#include <system_error>

#include "platform/Win32Environment.h"

namespace varnicle::test {

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kPollMs = 10;
constexpr DWORD kStopTimeoutMs = 20000;  // the longest delay a test asks for is far below
// Limits two waits: for a deleted name to disappear, and for the constructor to get a name that is
// still taken.
constexpr DWORD kGoneTimeoutMs = 15000;
constexpr std::wstring_view kServiceExe = L"varnicle_testsvc.exe";
// Every binary path names the test program that created it, so a later run
// can tell a leftover of a dead program from a service still in use.
constexpr std::wstring_view kOwnerOption = L"--owner=";

// The length is passed explicitly, so no terminator is counted in n. Empty text makes the call
// return 0, which gives an empty string.
std::string Utf8(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// The Win32 code goes into the system category, so a test that catches the exception can compare
// code().value() with the ERROR_ constants.
[[noreturn]] void ThrowLastError(const std::string& what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

// unique_ptr skips the deleter for null, which is what OpenProcess returns on failure, so a failed
// open needs no special care.
struct HandleCloser {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// A process is named by its id and creation time, as ids are reused soon.
std::wstring OwnerTag(DWORD pid, const FILETIME& created) {
    // Joins the two halves of the time into one 64-bit number: process 42 with high part 1 and low
    // part 5 gives "42:4294967301". ProgramStillRuns compares this text as a whole, so writer and
    // reader must both build it here.
    return std::to_wstring(pid) + L":" +
           std::to_wstring((ULONGLONG{created.dwHighDateTime} << 32) | created.dwLowDateTime);
}

std::wstring ThisProgramTag() {
    FILETIME created{}, exited{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return OwnerTag(GetCurrentProcessId(), created);
}

// False means the service may be removed, so a tag without a colon counts as one whose program is
// gone.
bool ProgramStillRuns(const std::wstring& tag) {
    const auto colon = tag.find(L':');
    if (colon == std::wstring::npos) return false;
    // wcstoul stops at the colon, so only the process id is read here.
    const DWORD pid = static_cast<DWORD>(std::wcstoul(tag.c_str(), nullptr, 10));
    const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid));
    // An ended process can still be opened while somebody holds a handle to it. Its object is then
    // signaled, so only a wait of zero that times out proves that it runs.
    if (!process || WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT) return false;
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process.get(), &created, &exited, &kernel, &user)) return true;  // cannot tell: keep
    // With a reused id the creation times differ: a tag "42:900" does not match a process 42
    // created at 950, so the tagged program is gone.
    return OwnerTag(pid, created) == tag;
}

std::wstring MakeBinaryPath(const TestServiceOptions& options) {
    // The exe path is quoted because its folder may contain spaces. The owner option comes before
    // the test's own arguments, so the sweep's search for the first such option finds this one.
    std::wstring path = L"\"" + TestServiceExePath() + L"\" " + std::wstring(kOwnerOption) + ThisProgramTag();
    for (const std::wstring& argument : options.arguments) path += L" " + argument;
    if (path.size() <= options.binaryPathLongerThan) {
        path += L" --pad=";
        path.append(options.binaryPathLongerThan + 1 - path.size(), L'x');
    }
    return path;
}

// Builds the double-terminated list that CreateServiceW takes for dependencies: {A, B} becomes A,
// null, B, null, null.
std::wstring MultiString(const std::vector<std::wstring>& items) {
    std::wstring out;
    for (const std::wstring& item : items) {
        out += item;
        out += L'\0';
    }
    out += L'\0';
    return out;
}

std::wstring GeneratedName(const std::wstring& prefix) {
    // The counter makes names unique within this process and the process id separates programs
    // running side by side; the first name of process 42 ends in "42_1". It is atomic so that
    // threads never draw the same number.
    static std::atomic<unsigned> counter{0};
    return prefix + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
}

bool Expired(Clock::time_point start, DWORD timeoutMs) {
    return Clock::now() - start >= std::chrono::milliseconds(timeoutMs);
}

// Brings the service to STOPPED: asks it to stop, and if it will not, ends
// its process, after which the manager marks it stopped.
void StopAndWait(SC_HANDLE service) {
    const auto start = Clock::now();
    bool killed = false;
    for (;;) {
        SERVICE_STATUS_PROCESS status{};
        DWORD needed = 0;
        if (!QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                                  sizeof(status), &needed) ||
            status.dwCurrentState == SERVICE_STOPPED) {
            return;
        }
        // The stop is sent again on each poll, since a service may refuse it at first. In a
        // pending state nothing is sent and the loop just waits for the next state.
        if (status.dwCurrentState == SERVICE_RUNNING || status.dwCurrentState == SERVICE_PAUSED) {
            SERVICE_STATUS ignored{};
            ControlService(service, SERVICE_CONTROL_STOP, &ignored);
        }
        // Both limits count from the same start: the process is ended once after 20 seconds, and
        // the loop gives up after 40 even if the service is still not stopped. The caller learns
        // of that only through its own wait for the name.
        if (!killed && Expired(start, kStopTimeoutMs)) {
            const Handle process(OpenProcess(PROCESS_TERMINATE, FALSE, status.dwProcessId));
            if (process) TerminateProcess(process.get(), 1);
            killed = true;
        } else if (killed && Expired(start, 2 * kStopTimeoutMs)) {
            return;
        }
        Sleep(kPollMs);
    }
}

bool WaitUntilGone(const std::wstring& name, DWORD timeoutMs) {
    const auto start = Clock::now();
    // Only this one error means the name is free; any other, such as a failure to reach the
    // manager, counts as still there. Each probe closes its handles before the sleep, so the
    // polling itself does not keep the deleted service alive.
    while (OpenServiceError(name) != ERROR_SERVICE_DOES_NOT_EXIST) {
        if (Expired(start, timeoutMs)) return false;
        Sleep(kPollMs);
    }
    return true;
}

// Stops, deletes and waits for the name to be free. True when it is.
bool Remove(SC_HANDLE manager, const std::wstring& name) {
    {
        const ScmHandle service(OpenServiceW(manager, name.c_str(), SERVICE_QUERY_STATUS | SERVICE_STOP | DELETE));
        // A service the test has already deleted counts as removed; any other reason for not
        // opening it is a failure.
        if (!service) return GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST;
        StopAndWait(service.get());
        DeleteService(service.get());  // 1072 if already marked: fine
    }  // the manager keeps a deleted service while any handle to it is open
    return WaitUntilGone(name, kGoneTimeoutMs);
}

std::wstring BinaryPathOf(SC_HANDLE manager, const wchar_t* name) {
    const ScmHandle service(OpenServiceW(manager, name, SERVICE_QUERY_CONFIG));
    if (!service) return {};
    DWORD needed = 0;
    // The first call has no buffer and only asks for the size. If even that fails, needed stays 0
    // and the result is empty, which the sweep skips as not its own.
    QueryServiceConfigW(service.get(), nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    if (needed == 0 || !QueryServiceConfigW(service.get(), config, needed, &needed)) return {};
    return config->lpBinaryPathName ? config->lpBinaryPathName : L"";
}

std::vector<std::wstring> AllServiceNames(SC_HANDLE manager) {
    std::vector<BYTE> buffer;
    DWORD needed = 0, count = 0;
    for (;;) {
        // Each pass starts from the beginning of the list, so a successful call leaves all the
        // services in one buffer.
        DWORD resume = 0;
        if (EnumServicesStatusExW(manager, SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_STATE_ALL, buffer.data(),
                                  static_cast<DWORD>(buffer.size()), &needed, &count, &resume, nullptr)) {
            break;
        }
        if (GetLastError() != ERROR_MORE_DATA) ThrowLastError("EnumServicesStatusExW");
        // On ERROR_MORE_DATA, needed is the number of bytes that did not fit, so it is added to
        // the present size. If services appear between two calls, the loop simply goes round
        // again.
        buffer.resize(buffer.size() + needed);
    }
    const auto* entries = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
    std::vector<std::wstring> names;
    // The name pointers lead into the buffer, so the names are copied before it goes.
    for (DWORD i = 0; i < count; ++i) names.emplace_back(entries[i].lpServiceName);
    return names;
}

}  // namespace

void SetDescription(SC_HANDLE service, const std::wstring& description) {
    // The structure takes a pointer to writable text, hence the copy.
    std::wstring text = description;
    SERVICE_DESCRIPTIONW info{text.data()};
    if (!ChangeServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, &info)) ThrowLastError("ChangeServiceConfig2W");
}

std::wstring TestServiceExePath() {
    const std::wstring exe = Win32Environment{}.ProgramFolder() + L"\\" + std::wstring(kServiceExe);
    // CreateServiceW does not check that the file exists, so without this a missing program would
    // show up only when a service is started.
    if (GetFileAttributesW(exe.c_str()) == INVALID_FILE_ATTRIBUTES) {
        ThrowLastError(Utf8(exe) + " not found (build the varnicle_testsvc target)");
    }
    return exe;
}

ScmHandle OpenManager(DWORD access) {
    return ScmHandle(OpenSCManagerW(nullptr, nullptr, access));
}

DWORD OpenServiceError(const std::wstring& name) {
    const ScmHandle manager = OpenManager(SC_MANAGER_CONNECT);
    if (!manager) return GetLastError();
    const ScmHandle service(OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
    // The error is read before the two handles close, as the return value is made before locals
    // are destroyed.
    return service ? ERROR_SUCCESS : GetLastError();
}

DWORD StateOf(const std::wstring& name) {
    const ScmHandle manager = OpenManager(SC_MANAGER_CONNECT);
    const ScmHandle service(manager ? OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_STATUS) : nullptr);
    // Stays zeroed if any step fails. No service state has the value 0, as SERVICE_STOPPED is 1,
    // so callers can tell the two apart.
    SERVICE_STATUS status{};
    if (service) QueryServiceStatus(service.get(), &status);
    return status.dwCurrentState;
}

testing::AssertionResult WaitForState(const std::wstring& name, DWORD state, DWORD timeoutMs) {
    const ScmHandle manager = OpenManager(SC_MANAGER_CONNECT);
    const ScmHandle service(manager ? OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_STATUS) : nullptr);
    if (!service) {
        return testing::AssertionFailure() << "cannot open " << Utf8(name) << ": error " << GetLastError();
    }
    const auto start = Clock::now();
    SERVICE_STATUS status{};
    for (;;) {
        if (!QueryServiceStatus(service.get(), &status)) {
            return testing::AssertionFailure() << "QueryServiceStatus failed: " << GetLastError();
        }
        // The state is checked before the time, so a limit of 0 still gets one reading, and a
        // state reached during the last sleep is still seen.
        if (status.dwCurrentState == state) return testing::AssertionSuccess();
        if (Expired(start, timeoutMs)) break;
        Sleep(kPollMs);
    }
    return testing::AssertionFailure() << Utf8(name) << " is in state " << status.dwCurrentState << ", not "
                                       << state << ", after " << timeoutMs << " ms";
}

ScopedTestService::ScopedTestService(TestServiceOptions options) : binaryPath_(MakeBinaryPath(options)) {
    const ScmHandle manager = OpenManager(SC_MANAGER_CREATE_SERVICE | SC_MANAGER_CONNECT);
    if (!manager) ThrowLastError("OpenSCManagerW");
    const std::wstring dependencies = MultiString(options.dependencies);
    const auto start = Clock::now();
    for (;;) {
        // Chosen anew on each pass: a generated name moves on to the next number, while an exact
        // name stays the same.
        name_ = options.exactName ? *options.exactName : GeneratedName(options.namePrefix);
        const ScmHandle service(CreateServiceW(
            manager.get(), name_.c_str(), options.displayName ? options.displayName->c_str() : nullptr,
            SERVICE_ALL_ACCESS, options.serviceType, options.startType, options.errorControl, binaryPath_.c_str(),
            nullptr, nullptr, options.dependencies.empty() ? nullptr : dependencies.c_str(), nullptr, nullptr));
        if (service) {
            if (options.description) SetDescription(service.get(), *options.description);
            return;
        }
        const DWORD error = GetLastError();
        // A generated name can meet a leftover of an earlier program with the
        // same process id: take the next one. An exact name may still be
        // held by a deleted service whose process is ending: wait for it.
        const bool nameTaken = error == ERROR_SERVICE_EXISTS || error == ERROR_SERVICE_MARKED_FOR_DELETE;
        // An exact name that belongs to an existing service fails at once, since waiting would not
        // free it. One marked for deletion is retried for up to 15 seconds.
        if (!nameTaken || Expired(start, kGoneTimeoutMs) || (options.exactName && error == ERROR_SERVICE_EXISTS)) {
            ThrowLastError("CreateServiceW " + Utf8(name_));
        }
        if (options.exactName) Sleep(kPollMs);
    }
}

ScopedTestService::~ScopedTestService() {
    const ScmHandle manager = OpenManager(SC_MANAGER_CONNECT);
    if (!manager || !Remove(manager.get(), name_)) {
        // Reported as a failure rather than thrown, because an exception leaving a destructor
        // would end the program.
        ADD_FAILURE() << "test service " << Utf8(name_) << " is still there after its scope ended";
    }
}

ScmHandle ScopedTestService::Open(DWORD access) const {
    const ScmHandle manager = OpenManager(SC_MANAGER_CONNECT);
    // The manager handle closes on return; the service handle stays valid without it.
    return ScmHandle(manager ? OpenServiceW(manager.get(), name_.c_str(), access) : nullptr);
}

void RemoveLeftoverTestServices() {
    const ScmHandle manager = OpenManager(SC_MANAGER_ENUMERATE_SERVICE | SC_MANAGER_CONNECT);
    if (!manager) ThrowLastError("OpenSCManagerW");
    for (const std::wstring& name : AllServiceNames(manager.get())) {
        const std::wstring path = BinaryPathOf(manager.get(), name.c_str());
        const auto owner = path.find(kOwnerOption);
        // Both marks must be present, so a service that merely has a similar option is left alone.
        if (path.find(kServiceExe) == std::wstring::npos || owner == std::wstring::npos) continue;
        const auto tagStart = owner + kOwnerOption.size();
        // The tag ends at the next space: "--owner=42:7 --x" gives "42:7". With no space after it,
        // find returns npos and the length is still larger than what remains, so substr takes
        // everything to the end.
        const std::wstring tag = path.substr(tagStart, path.find(L' ', tagStart) - tagStart);
        // The result is ignored, so one leftover that cannot be removed does not stop the sweep of
        // the others.
        if (!ProgramStillRuns(tag)) Remove(manager.get(), name);
    }
}

}  // namespace varnicle::test
