#include "service/DelayedStarts.h"

#include "service/ConfigLevels.h"

namespace varnicle {

DelayedStartReader::DelayedStartReader(ScmApi& api)
    : api_(api), manager_(api, api.OpenSCManager(SC_MANAGER_CONNECT)) {}

std::optional<bool> DelayedStartReader::Delayed(const std::wstring& name) {
    if (unsupported_ || !manager_) return std::nullopt;
    const ScHandle service(api_, api_.OpenService(manager_.get(), name.c_str(), SERVICE_QUERY_CONFIG));
    if (!service) return std::nullopt;
    DelayedAutoStartInfo info{};
    DWORD needed = 0;
    if (!api_.QueryServiceConfig2(service.get(), kDelayedAutoStartLevel, reinterpret_cast<BYTE*>(&info),
                                  sizeof info, &needed)) {
        if (api_.LastError() == ERROR_INVALID_LEVEL) unsupported_ = true;
        return std::nullopt;
    }
    return info.fDelayedAutostart != FALSE;
}

std::vector<std::optional<bool>> ReadDelayedStarts(ScmApi& api, const std::vector<std::wstring>& names,
                                                   const std::vector<bool>& ask) {
    std::vector<std::optional<bool>> delays(names.size());
    // No connection is opened for a run that asks about nothing.
    std::optional<DelayedStartReader> reader;
    for (size_t i = 0; i < names.size() && i < ask.size(); ++i) {
        if (!ask[i]) continue;
        if (!reader) reader.emplace(api);
        if (!reader->LevelKnown()) break;
        delays[i] = reader->Delayed(names[i]);
    }
    return delays;
}

std::int32_t SetDelayedStart(ScmApi& api, const std::wstring& name, bool delayed) {
    const ScHandle manager(api, api.OpenSCManager(SC_MANAGER_CONNECT));
    if (!manager) return static_cast<std::int32_t>(api.LastError());
    const ScHandle service(api, api.OpenService(manager.get(), name.c_str(), SERVICE_CHANGE_CONFIG));
    if (!service) return static_cast<std::int32_t>(api.LastError());
    DelayedAutoStartInfo info{delayed ? TRUE : FALSE};
    if (!api.ChangeServiceConfig2(service.get(), kDelayedAutoStartLevel, &info))
        return static_cast<std::int32_t>(api.LastError());
    return 0;
}

}  // namespace varnicle
