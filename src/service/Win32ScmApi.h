/*
 * Implements the ScmApi interface with methods named after the Win32 service functions, so code
 * written against ScmApi can be handed this class. It declares no fields: handles, buffers and
 * counts travel through the parameters. A manager handle is opened first, a service handle is
 * opened from it, and the remaining service calls take that second handle. Both come back as raw
 * handles, so the caller has to close them through CloseServiceHandle.
 */
#pragma once
#include "service/ScmApi.h"

namespace varnicle {

// The real service control manager of the local machine.
class Win32ScmApi final : public ScmApi {
public:
    SC_HANDLE OpenSCManager(DWORD access) override;
    SC_HANDLE OpenService(SC_HANDLE manager, const wchar_t* name, DWORD access) override;
    BOOL EnumServicesStatusEx(SC_HANDLE manager, DWORD typeMask, DWORD stateMask, BYTE* buffer,
                              DWORD bufferSize, DWORD* bytesNeeded, DWORD* servicesReturned,
                              DWORD* resumeHandle) override;
    BOOL QueryServiceConfig(SC_HANDLE service, QUERY_SERVICE_CONFIGW* buffer, DWORD bufferSize,
                            DWORD* bytesNeeded) override;
    BOOL QueryServiceConfig2(SC_HANDLE service, DWORD infoLevel, BYTE* buffer, DWORD bufferSize,
                             DWORD* bytesNeeded) override;
    BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status) override;
    BOOL QueryServiceStatusEx(SC_HANDLE service, SERVICE_STATUS_PROCESS* status) override;
    BOOL EnumDependentServices(SC_HANDLE service, DWORD state, ENUM_SERVICE_STATUSW* buffer, DWORD bufferSize,
                               DWORD* bytesNeeded, DWORD* servicesReturned) override;
    BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status) override;
    BOOL StartService(SC_HANDLE service) override;
    BOOL ChangeServiceConfig(SC_HANDLE service, DWORD serviceType, DWORD startType, DWORD errorControl,
                             DWORD* tagId) override;
    BOOL ChangeServiceConfig2(SC_HANDLE service, DWORD infoLevel, void* info) override;
    BOOL DeleteService(SC_HANDLE service) override;
    BOOL CloseServiceHandle(SC_HANDLE handle) override;
    // Returns a DWORD where its neighbours return BOOL: the Win32 function of this name gives an
    // error code, zero meaning success, so a plain truth test would read it backwards.
    DWORD NotifyServiceStatusChange(SC_HANDLE service, DWORD mask, SERVICE_NOTIFYW* block) override;
    DWORD LastError() override;
};

}  // namespace varnicle
