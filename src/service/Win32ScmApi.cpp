/*
 * Passes each service manager call on to the wide-character Windows function and fills in the
 * arguments the callers do not choose. Results come back unchanged, and nothing is kept between
 * calls. After a failed call that reports through the thread's last error, LastError must be read
 * on the same thread before another system call can overwrite it.
 */
#include "service/Win32ScmApi.h"

namespace varnicle {

// The two nulls select this computer and its active services database.
SC_HANDLE Win32ScmApi::OpenSCManager(DWORD access) { return ::OpenSCManagerW(nullptr, nullptr, access); }

SC_HANDLE Win32ScmApi::OpenService(SC_HANDLE manager, const wchar_t* name, DWORD access) {
    return ::OpenServiceW(manager, name, access);
}

BOOL Win32ScmApi::EnumServicesStatusEx(SC_HANDLE manager, DWORD typeMask, DWORD stateMask, BYTE* buffer,
                                       DWORD bufferSize, DWORD* bytesNeeded, DWORD* servicesReturned,
                                       DWORD* resumeHandle) {
    // The fixed level fills the buffer with ENUM_SERVICE_STATUS_PROCESSW records, and the last
    // null takes services of every load order group. The resume handle must be 0 on the first
    // call; a list too long for the buffer fails with ERROR_MORE_DATA and continues from it.
    return ::EnumServicesStatusExW(manager, SC_ENUM_PROCESS_INFO, typeMask, stateMask, buffer, bufferSize,
                                   bytesNeeded, servicesReturned, resumeHandle, nullptr);
}

BOOL Win32ScmApi::QueryServiceConfig(SC_HANDLE service, QUERY_SERVICE_CONFIGW* buffer, DWORD bufferSize,
                                     DWORD* bytesNeeded) {
    return ::QueryServiceConfigW(service, buffer, bufferSize, bytesNeeded);
}

BOOL Win32ScmApi::QueryServiceConfig2(SC_HANDLE service, DWORD infoLevel, BYTE* buffer, DWORD bufferSize,
                                      DWORD* bytesNeeded) {
    return ::QueryServiceConfig2W(service, infoLevel, buffer, bufferSize, bytesNeeded);
}

BOOL Win32ScmApi::EnumDependentServices(SC_HANDLE service, DWORD state, ENUM_SERVICE_STATUSW* buffer,
                                        DWORD bufferSize, DWORD* bytesNeeded, DWORD* servicesReturned) {
    return ::EnumDependentServicesW(service, state, buffer, bufferSize, bytesNeeded, servicesReturned);
}

BOOL Win32ScmApi::QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status) {
    return ::QueryServiceStatus(service, status);
}

BOOL Win32ScmApi::QueryServiceStatusEx(SC_HANDLE service, SERVICE_STATUS_PROCESS* status) {
    // The system call requires this output, but the record's size is fixed, so the value is
    // dropped.
    DWORD needed = 0;
    return ::QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(status), sizeof(*status),
                                  &needed);
}

BOOL Win32ScmApi::ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status) {
    return ::ControlService(service, control, status);
}

// Success means the start was accepted; the service may still be starting.
BOOL Win32ScmApi::StartService(SC_HANDLE service) { return ::StartServiceW(service, 0, nullptr); }

BOOL Win32ScmApi::ChangeServiceConfig(SC_HANDLE service, DWORD serviceType, DWORD startType,
                                      DWORD errorControl, DWORD* tagId) {
    // Null leaves a setting as it is, so path, group, dependencies, account, password and display
    // name stay untouched. An empty string would not mean the same.
    return ::ChangeServiceConfigW(service, serviceType, startType, errorControl, nullptr, nullptr, tagId,
                                  nullptr, nullptr, nullptr, nullptr);
}

BOOL Win32ScmApi::ChangeServiceConfig2(SC_HANDLE service, DWORD infoLevel, void* info) {
    return ::ChangeServiceConfig2W(service, infoLevel, info);
}

BOOL Win32ScmApi::DeleteService(SC_HANDLE service) { return ::DeleteService(service); }

BOOL Win32ScmApi::CloseServiceHandle(SC_HANDLE handle) { return ::CloseServiceHandle(handle); }

// The error code is the return value itself, so LastError is not the place to look. The block must
// stay valid until the notice arrives or the handle is closed.
DWORD Win32ScmApi::NotifyServiceStatusChange(SC_HANDLE service, DWORD mask, SERVICE_NOTIFYW* block) {
    return ::NotifyServiceStatusChangeW(service, mask, block);
}

DWORD Win32ScmApi::LastError() { return ::GetLastError(); }

}  // namespace varnicle
