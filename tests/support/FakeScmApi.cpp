/*
 * Plays the service control manager in memory, so that service code can be tested without a real
 * one. Opening a manager or a service puts an entry with its granted access into a handle table,
 * and calls on a service go through ServiceOf, which checks the handle and its access before it
 * looks the service up. Refusals leave their code in lastError_, except in
 * NotifyServiceStatusChange, which returns it. Time does not pass by itself: a pending service
 * moves on when its status is queried, and a deleted one disappears when a handle to it is closed.
 * Tests steer it through error settings and through hooks that change services between two calls.
 */
#include "support/FakeScmApi.h"

#include <algorithm>
#include <cwchar>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace varnicle::test {
namespace {

// The size includes the closing zero: a text of 3 characters takes (3 + 1) * 2 = 8 bytes with the
// platform's two-byte wchar_t. Size calculations and Place both use it, so they cannot drift
// apart.
DWORD TextBytes(const std::wstring& text) { return static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)); }

// Copies a text to the tail of the string area and returns where it went.
wchar_t* Place(BYTE*& cursor, const std::wstring& text) {
    // The cursor is a reference and moves past the text, so consecutive calls put texts back to
    // back. There is no bounds check here: the caller must have counted the room first. Copying by
    // length also carries zeros inside the text, which the dependency list relies on.
    auto* out = reinterpret_cast<wchar_t*>(cursor);
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = L'\0';
    cursor += TextBytes(text);
    return out;
}

// Set while a notice's callback runs on this thread: the manager may not be
// called from there.
thread_local bool insideNoticeCallback = false;

// Counts the notices queued and not yet delivered (FakeScmApi's count).
std::atomic<int>* undelivered = nullptr;

// The platform calls the notice's callback with the block as its argument.
void CALLBACK DeliverNotice(ULONG_PTR block) {
    // The count goes down before the callback runs, so the notice being handled no longer counts
    // as undelivered. The flag covers exactly the callback, which lets Record notice a manager
    // call made from inside it.
    auto* notice = reinterpret_cast<SERVICE_NOTIFYW*>(block);
    if (undelivered) --*undelivered;
    insideNoticeCallback = true;
    notice->pfnNotifyCallback(notice);
    insideNoticeCallback = false;
}

bool IsLocalSystem(const std::wstring& account) {
    return _wcsicmp(account.c_str(), L"LocalSystem") == 0 || _wcsicmp(account.c_str(), L".\\LocalSystem") == 0;
}

// The types ChangeServiceConfig takes: kernel and file-system drivers, own
// and share processes, these two interactive for LocalSystem alone; a
// driver stays a driver and a service a service.
bool TypeAccepted(DWORD type, const FakeService& s) {
    // The interactive bit is removed before comparing: 0x110 becomes 0x10, an own process. The
    // base must equal one type exactly, so 0x30, own and share together, is refused.
    const DWORD base = type & ~static_cast<DWORD>(SERVICE_INTERACTIVE_PROCESS);
    const bool interactive = (type & SERVICE_INTERACTIVE_PROCESS) != 0;
    const bool driver = base == SERVICE_KERNEL_DRIVER || base == SERVICE_FILE_SYSTEM_DRIVER;
    const bool process = base == SERVICE_WIN32_OWN_PROCESS || base == SERVICE_WIN32_SHARE_PROCESS;
    if (!driver && !process) return false;
    if (interactive && (driver || !IsLocalSystem(s.startName))) return false;
    // Compares the kind asked for with the kind the service has now, so a change from driver to
    // service fails just as the reverse does.
    return driver == ((s.serviceType & SERVICE_DRIVER) != 0);
}

bool IsPending(DWORD state) {
    return state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING || state == SERVICE_CONTINUE_PENDING ||
           state == SERVICE_PAUSE_PENDING;
}

// Anything but stopped counts as active, including paused and the pending states. A mask with both
// bits therefore matches every service.
bool MatchesState(DWORD state, DWORD stateMask) {
    const bool active = state != SERVICE_STOPPED;
    return (active && (stateMask & SERVICE_ACTIVE)) || (!active && (stateMask & SERVICE_INACTIVE));
}

}  // namespace

// The display name starts with non-ASCII characters, so tests that use these services also carry
// such text through their code. Fields not set here keep the defaults of FakeService.
FakeService MakeService(const std::wstring& name, DWORD type, DWORD state) {
    FakeService s;
    s.name = name;
    s.displayName = L"显示 " + name;
    s.binaryPath = L"C:\\svc\\" + name + L".exe";
    s.serviceType = type;
    s.state = state;
    return s;
}

// The failure is reported without stopping the test, and the call is still recorded.
void FakeScmApi::Record(const char* call) {
    // A call from inside the callback may wait alertably and run another
    // callback within it: Windows does not allow it, so no test does.
    if (insideNoticeCallback) ADD_FAILURE() << call << " called inside a status notification's callback";
    calls.emplace_back(call);
}

int FakeScmApi::CallCount(const std::string& name) const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

int FakeScmApi::LevelQueries(DWORD level) const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(levelsAsked.begin(), levelsAsked.end(), level));
}

// An exact match wins over one that differs in case, whatever their order in the list. The lock is
// taken again while callers such as OpenService already hold it, so mutex_ must be recursive. The
// pointer leads into the list and must not be kept once that service is removed.
FakeService* FakeScmApi::Find(const std::wstring& name) {
    const std::lock_guard lock(mutex_);
    for (auto& s : services)
        if (s.name == name) return &s;
    for (auto& s : services)
        if (_wcsicmp(s.name.c_str(), name.c_str()) == 0) return &s;
    return nullptr;
}

void FakeScmApi::Remove(const std::wstring& name) {
    const std::lock_guard lock(mutex_);
    std::erase_if(services, [&](const FakeService& s) { return s.name == name; });
}

// Walks the dependencies depth first and adds a service after its own dependents. If B needs A and
// C needs B, asking for A gives C, then B, an order in which they can be stopped. A service
// reached by two paths is listed once. The dependencies must not form a circle, since a service
// enters the list after its recursion has returned.
std::vector<FakeService*> FakeScmApi::DependentsOf(const std::wstring& name) {
    const std::lock_guard lock(mutex_);
    std::vector<FakeService*> found;
    const auto dependsOn = [](const FakeService& candidate, const std::wstring& needed) {
        return std::any_of(candidate.dependencies.begin(), candidate.dependencies.end(),
                           [&](const std::wstring& d) { return _wcsicmp(d.c_str(), needed.c_str()) == 0; });
    };
    // Each after whatever depends on it.
    std::function<void(const std::wstring&)> visit = [&](const std::wstring& needed) {
        for (auto& candidate : services) {
            if (!dependsOn(candidate, needed) || std::find(found.begin(), found.end(), &candidate) != found.end())
                continue;
            visit(candidate.name);
            found.push_back(&candidate);
        }
    };
    visit(name);
    return found;
}

// One status query is one tick of the clock. With 3 readings left and check point 1, the first two
// queries still show the pending state with check points 2 and 3, and the third shows the end
// state with check point 0. With no readings left nothing moves.
void FakeScmApi::Read(FakeService& s) {
    if (s.readingsLeft <= 0) return;
    if (--s.readingsLeft > 0) {
        ++s.checkPoint;
        return;
    }
    // One that ends in a pending state hangs there, its check point still.
    s.state = s.pendingEnd;
    if (!IsPending(s.state)) s.checkPoint = 0;
}

// A service goes when three things hold together: it is marked, it is stopped, and no service
// handle names it. CloseServiceHandle asks after each service handle it closes, so a marked
// service with a second handle open stays until that one is closed too.
void FakeScmApi::RemoveIfDone(const std::wstring& name) {
    const FakeService* s = Find(name);
    if (!s || !s->markedForDelete || s->state != SERVICE_STOPPED) return;
    for (const auto& [h, handle] : handles_)
        if (!handle.isManager && _wcsicmp(handle.service.c_str(), s->name.c_str()) == 0) return;
    Remove(s->name);
}

// Handle values are made-up numbers that rise by 0x10 and are not given out again, so a handle
// used after its close is not found in the table instead of reaching a newer entry.
SC_HANDLE FakeScmApi::NewHandle(Handle handle) {
    auto* h = reinterpret_cast<SC_HANDLE>(nextHandle_);
    nextHandle_ += 0x10;
    handles_.emplace(h, std::move(handle));
    lastError_ = 0;
    return h;
}

FakeScmApi::Handle* FakeScmApi::Get(SC_HANDLE handle) {
    auto it = handles_.find(handle);
    return it == handles_.end() ? nullptr : &it->second;
}

// The order of the checks decides the error: first the handle, then its access, then the service.
// Access is what was asked for at opening, so a handle opened for SERVICE_QUERY_STATUS gets
// ERROR_ACCESS_DENIED when used to stop. A service that vanished under an open handle is reported
// as marked for deletion.
FakeService* FakeScmApi::ServiceOf(SC_HANDLE handle, DWORD access) {
    Handle* h = Get(handle);
    if (!h || h->isManager) {
        lastError_ = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    if ((h->access & access) != access) {
        lastError_ = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    FakeService* service = Find(h->service);
    if (!service) lastError_ = ERROR_SERVICE_MARKED_FOR_DELETE;
    return service;
}

SC_HANDLE FakeScmApi::OpenSCManager(DWORD access) {
    const std::lock_guard lock(mutex_);
    Record("OpenSCManager");
    if (openManagerError) {
        lastError_ = openManagerError;
        return nullptr;
    }
    return NewHandle({true, {}, access, nullptr});
}

SC_HANDLE FakeScmApi::OpenService(SC_HANDLE manager, const wchar_t* name, DWORD access) {
    const std::lock_guard lock(mutex_);
    Record("OpenService");
    const std::wstring wanted = name ? name : L"";
    // The hook runs before the lookup, so a test can remove or change the service just as it is
    // being opened.
    if (beforeOpenService) beforeOpenService(wanted, access);
    Handle* m = Get(manager);
    if (!m || !m->isManager) {
        lastError_ = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    FakeService* service = Find(wanted);
    if (!service) {
        lastError_ = ERROR_SERVICE_DOES_NOT_EXIST;
        return nullptr;
    }
    // The first reason that applies wins. openError refuses any access, while the next three count
    // only if the matching right is requested: a service with a configError still opens for
    // SERVICE_QUERY_STATUS alone. Last, any right outside granted refuses the whole request, not
    // just that right.
    const DWORD refusal = service->openError                                              ? service->openError
                          : (access & SERVICE_QUERY_CONFIG) && service->configError ? service->configError
                          : (access & SERVICE_QUERY_STATUS) && service->statusError ? service->statusError
                          : (access & SERVICE_CHANGE_CONFIG) && service->changeError ? service->changeError
                          : (access & ~service->granted) != 0                        ? DWORD{ERROR_ACCESS_DENIED}
                                                                                    : 0;
    if (refusal) {
        lastError_ = refusal;
        return nullptr;
    }
    // The handle keeps the name as the service spells it, not as the caller did, and the manager
    // it came from, which CloseServiceHandle needs to check the closing order.
    return NewHandle({false, service->name, access, manager});
}

BOOL FakeScmApi::EnumServicesStatusEx(SC_HANDLE manager, DWORD typeMask, DWORD stateMask, BYTE* buffer,
                                      DWORD bufferSize, DWORD* bytesNeeded, DWORD* servicesReturned,
                                      DWORD* resumeHandle) {
    const std::lock_guard lock(mutex_);
    Record("EnumServicesStatusEx");
    // The hook gets the number of earlier enumerations, 0 for the first, so a test can change the
    // list between the sizing call and the one that reads.
    if (beforeEnum) beforeEnum(enumCalls_);
    ++enumCalls_;
    lastTypeMask = typeMask;
    lastStateMask = stateMask;
    *bytesNeeded = 0;
    *servicesReturned = 0;
    Handle* m = Get(manager);
    if (!m || !m->isManager) return Fail(ERROR_INVALID_HANDLE);
    if (refusesUserServiceBits && (typeMask & (0x40 | 0x80)) != 0) return Fail(ERROR_INVALID_PARAMETER);
    // Calls with a buffer and calls without one have separate errors. With enumDataErrorOnPass at
    // 1, the first read gets through and the second and later ones fail, which breaks a listing
    // half-way.
    if (buffer && bufferSize > 0) {
        enumBufferSizes.push_back(bufferSize);
        if (enumDataError && enumDataRequests_++ >= enumDataErrorOnPass) return Fail(enumDataError);
    } else if (enumSizingError) {
        return Fail(enumSizingError);
    }

    std::vector<const FakeService*> matching;
    for (const auto& s : services)
        if ((s.serviceType & typeMask) && MatchesState(s.state, stateMask)) matching.push_back(&s);
    // The resume handle is an index into the matches, and these are collected anew on every call.
    // A service removed between two calls therefore shifts the ones behind it.
    const size_t start = resumeHandle ? *resumeHandle : 0;
    auto cost = [](const FakeService* s) {
        return static_cast<DWORD>(sizeof(ENUM_SERVICE_STATUS_PROCESSW)) + TextBytes(s->name) +
               TextBytes(s->displayName);
    };
    auto bytesFrom = [&](size_t first) {
        DWORD total = 0;
        for (size_t i = first; i < matching.size(); ++i) total += cost(matching[i]);
        return total;
    };
    // Nothing matches, or the previous call already reached the end: this is a success with no
    // services, and the resume handle goes back to 0.
    if (start >= matching.size()) {
        if (resumeHandle) *resumeHandle = 0;
        return Succeed();
    }

    // As many whole entries as fit; their texts go after all the entries.
    size_t count = 0;
    DWORD used = 0;
    // With entries costing 100, 120 and 90 bytes and a buffer of 230, the first two fit (220) and
    // the third would make 310, so count ends at 2. A sizing call with size 0 fits none and falls
    // through to ERROR_MORE_DATA.
    while (start + count < matching.size() && used + cost(matching[start + count]) <= bufferSize)
        used += cost(matching[start + count++]);
    if (fillsAllOrNothing && start + count < matching.size()) count = 0;
    if (buffer) {
        auto* entries = reinterpret_cast<ENUM_SERVICE_STATUS_PROCESSW*>(buffer);
        // The texts begin behind the last entry that will be written, so count must be final
        // before this line.
        BYTE* cursor = buffer + count * sizeof(ENUM_SERVICE_STATUS_PROCESSW);
        for (size_t i = 0; i < count; ++i) {
            const FakeService* s = matching[start + i];
            ENUM_SERVICE_STATUS_PROCESSW& e = entries[i];
            e = {};
            e.lpServiceName = Place(cursor, s->name);
            e.lpDisplayName = Place(cursor, s->displayName);
            e.ServiceStatusProcess.dwServiceType = s->serviceType;
            e.ServiceStatusProcess.dwCurrentState = s->state;
            e.ServiceStatusProcess.dwProcessId = s->processId;
        }
    }
    *servicesReturned = static_cast<DWORD>(count);
    // The size reported covers the entries still to come, not the whole list, plus whatever extra
    // the test asks for. The resume handle points at the first entry left out.
    if (start + count < matching.size()) {
        if (resumeHandle) *resumeHandle = static_cast<DWORD>(start + count);
        *bytesNeeded = bytesFrom(start + count) + extraBytesReported;
        return Fail(ERROR_MORE_DATA);
    }
    if (resumeHandle) *resumeHandle = 0;
    return Succeed();
}

BOOL FakeScmApi::QueryServiceConfig(SC_HANDLE service, QUERY_SERVICE_CONFIGW* buffer, DWORD bufferSize,
                                    DWORD* bytesNeeded) {
    const std::lock_guard lock(mutex_);
    Record("QueryServiceConfig");
    FakeService* s = ServiceOf(service, SERVICE_QUERY_CONFIG);
    if (!s) return FALSE;
    std::wstring dependencies;
    // Each name brings its own zero and Place adds one more: "A" and "B" become A, zero, B, zero,
    // zero. TextBytes counts all five characters because the string knows its length.
    for (const auto& d : s->dependencies) dependencies += d + L'\0';
    const DWORD needed = static_cast<DWORD>(sizeof(QUERY_SERVICE_CONFIGW)) + TextBytes(s->binaryPath) +
                         TextBytes(s->loadOrderGroup) + TextBytes(dependencies) + TextBytes(s->startName) +
                         TextBytes(s->displayName);
    *bytesNeeded = needed;
    if (!buffer || bufferSize < needed) {
        // The hook runs after the size was reported, so a text it lengthens no longer fits the
        // buffer the caller then allocates, and the second query fails for size again. It is
        // limited to calls without a buffer, so that retry does not set it off once more.
        if (!buffer && betweenConfigQueries) betweenConfigQueries(*s);
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    BYTE* cursor = reinterpret_cast<BYTE*>(buffer) + sizeof(QUERY_SERVICE_CONFIGW);
    buffer->dwServiceType = s->serviceType;
    buffer->dwStartType = s->startType;
    buffer->dwErrorControl = s->errorControl;
    buffer->dwTagId = s->tagId;
    buffer->lpBinaryPathName = Place(cursor, s->binaryPath);
    buffer->lpLoadOrderGroup = Place(cursor, s->loadOrderGroup);
    buffer->lpDependencies = Place(cursor, dependencies);  // ends in a double zero
    buffer->lpServiceStartName = Place(cursor, s->startName);
    buffer->lpDisplayName = Place(cursor, s->displayName);
    return Succeed();
}

BOOL FakeScmApi::QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status) {
    const std::lock_guard lock(mutex_);
    Record("QueryServiceStatus");
    FakeService* s = ServiceOf(service, SERVICE_QUERY_STATUS);
    if (!s) return FALSE;
    // The tick comes before the status is filled in, so the last reading already returns the end
    // state. QueryServiceStatusEx uses up the same readings, and mixing both calls shortens the
    // wait each of them sees.
    Read(*s);
    *status = {};
    status->dwServiceType = s->serviceType;
    status->dwCurrentState = s->state;
    // A pending or stopped service reports that it accepts no controls, even though
    // controlsAccepted keeps its value for later.
    if (s->state == SERVICE_RUNNING || s->state == SERVICE_PAUSED) status->dwControlsAccepted = s->controlsAccepted;
    if (IsPending(s->state)) {
        status->dwCheckPoint = s->checkPoint;
        status->dwWaitHint = s->waitHint;
    }
    return Succeed();
}

BOOL FakeScmApi::QueryServiceStatusEx(SC_HANDLE service, SERVICE_STATUS_PROCESS* status) {
    const std::lock_guard lock(mutex_);
    calls.emplace_back("QueryServiceStatusEx");
    FakeService* s = ServiceOf(service, SERVICE_QUERY_STATUS);
    if (!s) return FALSE;
    Read(*s);
    *status = {};
    status->dwServiceType = s->serviceType;
    status->dwCurrentState = s->state;
    status->dwProcessId = s->processId;
    if (IsPending(s->state)) {
        status->dwCheckPoint = s->checkPoint;
        status->dwWaitHint = s->waitHint;
    }
    return Succeed();
}

BOOL FakeScmApi::EnumDependentServices(SC_HANDLE service, DWORD state, ENUM_SERVICE_STATUSW* buffer,
                                       DWORD bufferSize, DWORD* bytesNeeded, DWORD* servicesReturned) {
    const std::lock_guard lock(mutex_);
    Record("EnumDependentServices");
    if (beforeEnumDependents) beforeEnumDependents(enumDependentsCalls_);
    ++enumDependentsCalls_;
    *bytesNeeded = 0;
    *servicesReturned = 0;
    const FakeService* s = ServiceOf(service, SERVICE_ENUMERATE_DEPENDENTS);
    if (!s) return FALSE;
    const std::vector<FakeService*> found = DependentsOf(s->name);
    std::vector<const FakeService*> matching;
    for (const FakeService* d : found)
        if (MatchesState(d->state, state)) matching.push_back(d);
    DWORD needed = 0;
    for (const FakeService* d : matching)
        needed += static_cast<DWORD>(sizeof(ENUM_SERVICE_STATUSW)) + TextBytes(d->name) + TextBytes(d->displayName);
    // This listing has no resume handle: it returns all the dependents or none. With none to list,
    // a call without a buffer succeeds and reports 0 bytes, so a caller must not count on
    // ERROR_MORE_DATA.
    if (!buffer || bufferSize < needed) {
        *bytesNeeded = needed;
        return matching.empty() ? Succeed() : Fail(ERROR_MORE_DATA);
    }
    auto* entries = buffer;
    BYTE* cursor = reinterpret_cast<BYTE*>(buffer) + matching.size() * sizeof(ENUM_SERVICE_STATUSW);
    for (size_t i = 0; i < matching.size(); ++i) {
        entries[i] = {};
        entries[i].lpServiceName = Place(cursor, matching[i]->name);
        entries[i].lpDisplayName = Place(cursor, matching[i]->displayName);
        entries[i].ServiceStatus.dwServiceType = matching[i]->serviceType;
        entries[i].ServiceStatus.dwCurrentState = matching[i]->state;
    }
    *servicesReturned = static_cast<DWORD>(matching.size());
    return Succeed();
}

BOOL FakeScmApi::ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status) {
    const std::lock_guard lock(mutex_);
    Record("ControlService");
    // Every control but stop is checked against the pause and continue right here. One that is
    // neither gets as far as the switch, which refuses it.
    const DWORD access = control == SERVICE_CONTROL_STOP ? SERVICE_STOP : SERVICE_PAUSE_CONTINUE;
    FakeService* s = ServiceOf(service, access);
    if (!s) return FALSE;
    if (s->launchProtected != 0) return Fail(ERROR_ACCESS_DENIED);
    if (s->state == SERVICE_STOPPED) return Fail(ERROR_SERVICE_NOT_ACTIVE);
    const DWORD needs = control == SERVICE_CONTROL_STOP ? SERVICE_ACCEPT_STOP : SERVICE_ACCEPT_PAUSE_CONTINUE;
    if ((s->controlsAccepted & needs) == 0) return Fail(ERROR_INVALID_SERVICE_CONTROL);
    // Windows stops nothing that a running service needs.
    if (control == SERVICE_CONTROL_STOP)
        for (const FakeService* dependent : DependentsOf(s->name))
            if (dependent->state != SERVICE_STOPPED) return Fail(ERROR_DEPENDENT_SERVICES_RUNNING);
    switch (control) {
        // With stopReadings above 0 the stop stays pending for that many status queries and then
        // ends in stoppedState. With 0 it is there at once.
        case SERVICE_CONTROL_STOP:
            if (s->stopReadings > 0) {
                s->state = SERVICE_STOP_PENDING;
                s->checkPoint = 1;
                s->readingsLeft = s->stopReadings;
                s->pendingEnd = s->stoppedState;
            } else {
                s->state = s->stoppedState;
            }
            break;
        case SERVICE_CONTROL_PAUSE: s->state = SERVICE_PAUSED; break;
        case SERVICE_CONTROL_CONTINUE: s->state = SERVICE_RUNNING; break;
        default: return Fail(ERROR_INVALID_SERVICE_CONTROL);
    }
    // The status handed back shows the new state but zero for check point and wait hint, even when
    // a stop is pending. Those have to be queried.
    if (status) *status = {s->serviceType, s->state, 0, 0, 0, 0, 0};
    return Succeed();
}

BOOL FakeScmApi::StartService(SC_HANDLE service) {
    const std::lock_guard lock(mutex_);
    Record("StartService");
    FakeService* s = ServiceOf(service, SERVICE_START);
    if (!s) return FALSE;
    // A test's own startError comes before every other check, so it shows whatever the service's
    // type, start type or state.
    if (s->startError != 0) return Fail(s->startError);
    if ((s->serviceType & kUserService) && !(s->serviceType & kUserServiceInstance)) return Fail(kTemplateStartError);
    if (s->startType == SERVICE_DISABLED) return Fail(ERROR_SERVICE_DISABLED);
    if (s->state != SERVICE_STOPPED) return Fail(ERROR_SERVICE_ALREADY_RUNNING);
    if (s->markedForDelete) return Fail(ERROR_SERVICE_MARKED_FOR_DELETE);
    // With startReadings at 2, the first status query still shows SERVICE_START_PENDING and the
    // second shows startedState.
    if (s->startReadings > 0) {
        s->state = SERVICE_START_PENDING;
        s->checkPoint = 1;
        s->readingsLeft = s->startReadings;
        s->pendingEnd = s->startedState;
    } else {
        s->state = s->startedState;
    }
    return Succeed();
}

BOOL FakeScmApi::ChangeServiceConfig(SC_HANDLE service, DWORD serviceType, DWORD startType, DWORD errorControl,
                                     DWORD* tagId) {
    const std::lock_guard lock(mutex_);
    Record("ChangeServiceConfig");
    FakeService* s = ServiceOf(service, SERVICE_CHANGE_CONFIG);
    if (!s) return FALSE;
    if (s->launchProtected != 0) return Fail(ERROR_ACCESS_DENIED);
    if (s->markedForDelete) return Fail(ERROR_SERVICE_MARKED_FOR_DELETE);
    // Windows keeps a per-user instance's configuration for its template:
    // any change of the instance is "the parameter is incorrect".
    constexpr DWORD kInstanceBits = kUserService | kUserServiceInstance;
    // A call that changes nothing is accepted even for an instance, and can still be used to read
    // the tag.
    const bool changes =
        serviceType != SERVICE_NO_CHANGE || startType != SERVICE_NO_CHANGE || errorControl != SERVICE_NO_CHANGE;
    if ((s->serviceType & kInstanceBits) == kInstanceBits && changes) return Fail(ERROR_INVALID_PARAMETER);
    // All refusals come before the first assignment, so a rejected change leaves the service as it
    // was, including the start type and error control sent in the same call.
    if (serviceType != SERVICE_NO_CHANGE && !TypeAccepted(serviceType, *s)) return Fail(ERROR_INVALID_PARAMETER);
    if (serviceType != SERVICE_NO_CHANGE) s->serviceType = serviceType;
    if (startType != SERVICE_NO_CHANGE) s->startType = startType;
    if (errorControl != SERVICE_NO_CHANGE) s->errorControl = errorControl;
    if (tagId) *tagId = s->tagId;
    return Succeed();
}

BOOL FakeScmApi::QueryServiceConfig2(SC_HANDLE service, DWORD infoLevel, BYTE* buffer, DWORD bufferSize,
                                     DWORD* bytesNeeded) {
    const std::lock_guard lock(mutex_);
    Record("QueryServiceConfig2");
    // The level is noted before the handle is checked, so LevelQueries also counts queries that
    // are refused.
    levelsAsked.push_back(infoLevel);
    FakeService* s = ServiceOf(service, SERVICE_QUERY_CONFIG);
    if (!s) return FALSE;
    if (infoLevel != SERVICE_CONFIG_DESCRIPTION) return QueryNewerLevel(*s, infoLevel, buffer, bufferSize, bytesNeeded);
    // As the platform does, no description is a null pointer, not an empty text.
    const DWORD needed = static_cast<DWORD>(sizeof(SERVICE_DESCRIPTIONW)) +
                         (s->description.empty() ? 0 : TextBytes(s->description));
    *bytesNeeded = needed;
    if (!buffer || bufferSize < needed) {
        // This runs whenever the buffer is missing or too small, not just on the sizing call. A
        // hook that lengthens the text every time keeps the caller retrying.
        if (betweenDescriptionQueries) betweenDescriptionQueries(*s);
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    auto* out = reinterpret_cast<SERVICE_DESCRIPTIONW*>(buffer);
    BYTE* cursor = buffer + sizeof(SERVICE_DESCRIPTIONW);
    out->lpDescription = s->description.empty() ? nullptr : Place(cursor, s->description);
    return Succeed();
}

BOOL FakeScmApi::QueryNewerLevel(const FakeService& s, DWORD infoLevel, BYTE* buffer, DWORD bufferSize,
                                 DWORD* bytesNeeded) {
    // With newerLevels off, this acts as a manager that does not know these levels. The caller
    // gets ERROR_INVALID_LEVEL before any size is reported.
    if (!newerLevels) return Fail(ERROR_INVALID_LEVEL);
    DWORD needed = 0;
    switch (infoLevel) {
        case kDelayedAutoStartLevel: needed = sizeof(DelayedAutoStartInfo); break;
        case kLaunchProtectedLevel: needed = sizeof(LaunchProtectedInfo); break;
        // The record, then the triggers, then each trigger's subtype.
        case kTriggerLevel:
            // For two triggers this is the record plus 2 * (one trigger + 16 bytes of GUID). The
            // pointers written below use the same three-part layout, so both must change together.
            needed = static_cast<DWORD>(sizeof(TriggerInfo) +
                                        s.triggers.size() * (sizeof(ServiceTrigger) + sizeof(GUID)));
            break;
        default: return Fail(ERROR_INVALID_LEVEL);
    }
    // Nothing is written into a buffer too small.
    *bytesNeeded = needed;
    if (!buffer || bufferSize < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
    switch (infoLevel) {
        case kDelayedAutoStartLevel:
            reinterpret_cast<DelayedAutoStartInfo*>(buffer)->fDelayedAutostart = s.delayedAutoStart ? TRUE : FALSE;
            break;
        case kLaunchProtectedLevel:
            reinterpret_cast<LaunchProtectedInfo*>(buffer)->dwLaunchProtected = s.launchProtected;
            break;
        // The first switch has already refused other levels, so what arrives here is
        // kTriggerLevel.
        default: {
            auto* info = reinterpret_cast<TriggerInfo*>(buffer);
            auto* triggers = reinterpret_cast<ServiceTrigger*>(buffer + sizeof(TriggerInfo));
            auto* subtypes = reinterpret_cast<GUID*>(buffer + sizeof(TriggerInfo) +
                                                     s.triggers.size() * sizeof(ServiceTrigger));
            *info = {static_cast<DWORD>(s.triggers.size()), s.triggers.empty() ? nullptr : triggers, nullptr};
            for (size_t i = 0; i < s.triggers.size(); ++i) {
                subtypes[i] = s.triggers[i].subtype;
                // The subtype pointer leads into the caller's own buffer, so the triggers are
                // valid as long as that buffer is. The trigger carries no data items.
                triggers[i] = {s.triggers[i].type, s.triggers[i].action, &subtypes[i], 0, nullptr};
            }
        }
    }
    return Succeed();
}

BOOL FakeScmApi::ChangeServiceConfig2(SC_HANDLE service, DWORD infoLevel, void* info) {
    const std::lock_guard lock(mutex_);
    Record("ChangeServiceConfig2");
    FakeService* s = ServiceOf(service, SERVICE_CHANGE_CONFIG);
    if (!s) return FALSE;
    const bool newer =
        infoLevel == kDelayedAutoStartLevel || infoLevel == kTriggerLevel || infoLevel == kLaunchProtectedLevel;
    // An unknown level is refused before protection is looked at, so a protected service answers
    // it with ERROR_INVALID_LEVEL rather than ERROR_ACCESS_DENIED.
    if (infoLevel != SERVICE_CONFIG_DESCRIPTION && !(newer && newerLevels)) return Fail(ERROR_INVALID_LEVEL);
    if (s->launchProtected != 0) return Fail(ERROR_ACCESS_DENIED);
    switch (infoLevel) {
        case SERVICE_CONFIG_DESCRIPTION:
            // A null description leaves the stored text alone, while an empty one clears it.
            if (const auto* in = static_cast<const SERVICE_DESCRIPTIONW*>(info); in->lpDescription)
                s->description = in->lpDescription;
            break;
        // Any service may carry the delay; it counts only for an automatic start.
        case kDelayedAutoStartLevel:
            s->delayedAutoStart = static_cast<const DelayedAutoStartInfo*>(info)->fDelayedAutostart != FALSE;
            break;
        case kTriggerLevel: {
            const auto* in = static_cast<const TriggerInfo*>(info);
            // The new list replaces the old one, so a count of 0 removes all triggers. Subtypes
            // are copied by value, which lets the caller free its memory afterwards. A missing
            // subtype is stored as an all-zero GUID.
            s->triggers.clear();
            for (DWORD i = 0; i < in->cTriggers; ++i) {
                const ServiceTrigger& t = in->pTriggers[i];
                s->triggers.push_back({t.dwTriggerType, t.dwAction, t.pTriggerSubtype ? *t.pTriggerSubtype : GUID{}});
            }
            break;
        }
        // Protection is given at installation to signed antimalware only.
        default: return Fail(ERROR_ACCESS_DENIED);
    }
    return Succeed();
}

BOOL FakeScmApi::DeleteService(SC_HANDLE service) {
    const std::lock_guard lock(mutex_);
    Record("DeleteService");
    FakeService* s = ServiceOf(service, DELETE);
    if (!s) return FALSE;
    if (s->launchProtected != 0) return Fail(ERROR_ACCESS_DENIED);
    if (s->markedForDelete) return Fail(ERROR_SERVICE_MARKED_FOR_DELETE);
    // Gone once it has stopped and the last handle is closed (this one, at least, is open).
    s->markedForDelete = true;
    return Succeed();
}

BOOL FakeScmApi::CloseServiceHandle(SC_HANDLE handle) {
    const std::lock_guard lock(mutex_);
    Record("CloseServiceHandle");
    auto it = handles_.find(handle);
    if (it == handles_.end()) return Fail(ERROR_INVALID_HANDLE);
    // This has to run before the entry is erased. It sets a flag instead of failing the call, and
    // FakeManagerTest checks the flag when a test ends.
    if (it->second.isManager)
        for (const auto& [h, other] : handles_)
            if (!other.isManager && other.manager == handle) closedManagerBeforeService = true;
    // The name is copied because erasing the entry destroys it. The erase must also come before
    // RemoveIfDone, which would otherwise count this handle as still open. A manager's entry has
    // an empty name and skips that step.
    const std::wstring service = it->second.service;
    handles_.erase(it);
    notifications_.erase(handle);  // closing the handle cancels its request
    if (!service.empty()) RemoveIfDone(service);
    return Succeed();
}

DWORD FakeScmApi::NotifyServiceStatusChange(SC_HANDLE service, DWORD mask, SERVICE_NOTIFYW* block) {
    const std::lock_guard lock(mutex_);
    Record("NotifyServiceStatusChange");
    const FakeService* s = ServiceOf(service, SERVICE_QUERY_STATUS);
    if (!s) return lastError_;
    if (notifyError) return notifyError;
    // Reading the setting also clears it, so one request fails and the next goes through, unlike
    // notifyError, which refuses until the test resets it.
    if (const DWORD once = std::exchange(notifyErrorOnce, 0)) return once;
    if (s->markedForDelete) return ERROR_SERVICE_MARKED_FOR_DELETE;
    // A handle can hold one open request. Just the pointer to the block is stored, so the caller
    // must keep the block alive until its notice is delivered or the handle is closed.
    if (notifications_.contains(service)) return ERROR_ALREADY_REGISTERED;
    notifications_.emplace(service, Notification{s->name, mask, block});
    return ERROR_SUCCESS;
}

int FakeScmApi::Announce(const std::wstring& name, DWORD triggered, DWORD status) {
    const std::lock_guard lock(mutex_);
    // The service may be gone already. Its requests are still answered, with type and state 0, so
    // a deletion can be announced after the removal.
    const FakeService* s = Find(name);
    int delivered = 0;
    for (auto it = notifications_.begin(); it != notifications_.end();) {
        const Notification& request = it->second;
        // The manager notifies of Win32 services only.
        const bool driver = s && (s->serviceType & SERVICE_DRIVER) != 0;
        if (request.service != name || !(request.mask & triggered) || driver) {
            ++it;
            continue;
        }
        SERVICE_NOTIFYW& block = *request.block;
        block.dwNotificationStatus = status;
        block.ServiceStatus = {};
        block.ServiceStatus.dwServiceType = s ? s->serviceType : 0;
        block.ServiceStatus.dwCurrentState = s ? s->state : 0;
        block.dwNotificationTriggered = triggered;
        undelivered = &undeliveredNotices_;
        ++undeliveredNotices_;
        // Nothing is called here: the callback is queued to the current thread and runs when that
        // thread next waits alertably, as in SleepEx. Announce must therefore be called on the
        // thread that does the waiting, and the block must still exist then.
        QueueUserAPC(DeliverNotice, GetCurrentThread(), reinterpret_cast<ULONG_PTR>(&block));
        // A request is good for one notice. To hear of the next change, the caller has to register
        // again.
        it = notifications_.erase(it);
        ++delivered;
    }
    return delivered;
}

}  // namespace varnicle::test
