// Changes one service's start type, everything else left as it is. Stands
// in for the service layer's configuration change until that is there.
#include "mainwindow/Form1.h"

#include <windows.h>

namespace varnicle {

std::int32_t Form1::ChangeStartType(const std::wstring& name, std::int32_t startType) {
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager) return static_cast<std::int32_t>(GetLastError());
    SC_HANDLE service = OpenServiceW(manager, name.c_str(), SERVICE_CHANGE_CONFIG);
    std::int32_t result = 0;
    if (!service) {
        result = static_cast<std::int32_t>(GetLastError());
    } else {
        if (!ChangeServiceConfigW(service, SERVICE_NO_CHANGE, static_cast<DWORD>(startType), SERVICE_NO_CHANGE,
                                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
            result = static_cast<std::int32_t>(GetLastError());
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    return result;
}

}  // namespace varnicle
