/*
 * Asks the manager for a service's launch protection level and reduces the answer to yes or no.
 */
#include "service/LaunchProtection.h"

#include "service/ConfigLevels.h"
#include "service/ScHandle.h"

namespace varnicle {

bool IsLaunchProtected(ScmApi& api, const std::wstring& name) {
    const ScHandle manager(api, api.OpenSCManager(SC_MANAGER_CONNECT));
    if (!manager) return false;
    const ScHandle service(api, api.OpenService(manager.get(), name.c_str(), SERVICE_QUERY_CONFIG));
    if (!service) return false;
    LaunchProtectedInfo info{};
    DWORD needed = 0;
    // The record is a single fixed-size DWORD, so one call suffices, with no sizing query before
    // it.
    if (!api.QueryServiceConfig2(service.get(), kLaunchProtectedLevel, reinterpret_cast<BYTE*>(&info), sizeof info,
                                 &needed))
        return false;
    return info.dwLaunchProtected != 0;
}

}  // namespace varnicle
