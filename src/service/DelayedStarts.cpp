/*
 * Switches a service's delayed start on or off through a handle opened with the change right
 * alone.
 */
#include "service/DelayedStarts.h"

#include "service/ConfigLevels.h"

namespace varnicle {

std::int32_t SetDelayedStart(ScmApi& api, const std::wstring& name, bool delayed) {
    const ScHandle manager(api, api.OpenSCManager(SC_MANAGER_CONNECT));
    if (!manager) return static_cast<std::int32_t>(api.LastError());
    const ScHandle service(api, api.OpenService(manager.get(), name.c_str(), SERVICE_CHANGE_CONFIG));
    if (!service) return static_cast<std::int32_t>(api.LastError());
    DelayedAutoStartInfo info{delayed ? TRUE : FALSE};
    // The error code is read while both handles are still open, before their closing could replace
    // it.
    if (!api.ChangeServiceConfig2(service.get(), kDelayedAutoStartLevel, &info))
        return static_cast<std::int32_t>(api.LastError());
    return 0;
}

}  // namespace varnicle
