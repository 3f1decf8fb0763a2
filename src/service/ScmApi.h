#pragma once
// The service control manager as a port. Win32ScmApi forwards to advapi32;
// tests put a scripted fake in its place to show what a real machine rarely
// shows on demand (races, refusals). Calls keep the platform's shapes and
// return conventions: a failing call returns FALSE or a null handle, and
// LastError() then gives the reason.
#include <windows.h>

namespace varnicle {

class ScmApi {
public:
    virtual ~ScmApi() = default;

    virtual SC_HANDLE OpenSCManager(DWORD access) = 0;
    virtual SC_HANDLE OpenService(SC_HANDLE manager, const wchar_t* name, DWORD access) = 0;
    // SC_ENUM_PROCESS_INFO level, every load-order group.
    virtual BOOL EnumServicesStatusEx(SC_HANDLE manager, DWORD typeMask, DWORD stateMask, BYTE* buffer,
                                      DWORD bufferSize, DWORD* bytesNeeded, DWORD* servicesReturned,
                                      DWORD* resumeHandle) = 0;
    virtual BOOL QueryServiceConfig(SC_HANDLE service, QUERY_SERVICE_CONFIGW* buffer, DWORD bufferSize,
                                    DWORD* bytesNeeded) = 0;
    // One SERVICE_CONFIG_* level (description, delayed start, triggers, ...),
    // sized as QueryServiceConfig is. A level the platform does not know
    // fails with ERROR_INVALID_LEVEL (124), as Wine and old Windows answer.
    virtual BOOL QueryServiceConfig2(SC_HANDLE service, DWORD infoLevel, BYTE* buffer, DWORD bufferSize,
                                     DWORD* bytesNeeded) = 0;
    virtual BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status) = 0;
    // The status with the process that runs the service (SC_STATUS_PROCESS_INFO
    // level); its process id is 0 while the service does not run.
    virtual BOOL QueryServiceStatusEx(SC_HANDLE service, SERVICE_STATUS_PROCESS* status) = 0;
    // The services that depend on this one, directly or not, in `state`
    // (SERVICE_ACTIVE, ...), the deepest first: the order to stop them in.
    virtual BOOL EnumDependentServices(SC_HANDLE service, DWORD state, ENUM_SERVICE_STATUSW* buffer,
                                       DWORD bufferSize, DWORD* bytesNeeded, DWORD* servicesReturned) = 0;
    virtual BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status) = 0;
    // No arguments are passed to the service.
    virtual BOOL StartService(SC_HANDLE service) = 0;
    // Only the three codes and the tag change; every text item is left as it is.
    virtual BOOL ChangeServiceConfig(SC_HANDLE service, DWORD serviceType, DWORD startType,
                                     DWORD errorControl, DWORD* tagId) = 0;
    // Changes one SERVICE_CONFIG_* level; `info` is that level's structure.
    virtual BOOL ChangeServiceConfig2(SC_HANDLE service, DWORD infoLevel, void* info) = 0;
    virtual BOOL DeleteService(SC_HANDLE service) = 0;
    virtual BOOL CloseServiceHandle(SC_HANDLE handle) = 0;
    // Asks for one notice when the service (a handle with SERVICE_QUERY_STATUS)
    // reaches one of the states in `mask` (SERVICE_NOTIFY_*). The notice is an
    // asynchronous procedure call of block->pfnNotifyCallback to the calling
    // thread, run when that thread waits alertably; `block` must live until
    // then, or until the handle is closed, which cancels the request. Returns
    // 0 or the error code, as the platform's call does.
    virtual DWORD NotifyServiceStatusChange(SC_HANDLE service, DWORD mask, SERVICE_NOTIFYW* block) = 0;
    // The calling thread's last error code after the previous call.
    virtual DWORD LastError() = 0;
};

}  // namespace varnicle
