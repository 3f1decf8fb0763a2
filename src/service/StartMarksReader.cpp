/*
 * Turns a configuration just read into its start marks. ReadStartMarks rules out by type and start
 * code what cannot carry a mark, then hands each query to the shared LevelsAnswered, which calls
 * it unless the level is known to be unanswered. The queries return an error code and write their
 * mark only on success, so a failed one leaves the mark as it was.
 */
#include "service/StartMarksReader.h"

#include "service/ConfigLevels.h"

#include <string>

namespace varnicle {
namespace {

// Enough for a dozen triggers; most services have none or one or two.
constexpr size_t kInitialTriggerBytes = 1024;

// The type is decimal text: 32 & SERVICE_WIN32 (48) is nonzero, a kernel driver's 1 gives 0. Text
// that stoul cannot convert counts as no Win32 service.
bool IsWin32Service(const SvcConfig& config) {
    try {
        return (std::stoul(config.ServiceType) & SERVICE_WIN32) != 0;
    } catch (const std::exception&) {
        return false;
    }
}

DWORD QueryDelay(ScmApi& api, SC_HANDLE service, bool& delayed) {
    DelayedAutoStartInfo info{};
    DWORD needed = 0;
    if (!api.QueryServiceConfig2(service, kDelayedAutoStartLevel, reinterpret_cast<BYTE*>(&info), sizeof(info),
                                 &needed))
        return api.LastError();
    delayed = info.fDelayedAutostart != FALSE;
    return 0;
}

// Whether one of the service's triggers starts it. The buffer is asked for
// once; only a service with more triggers than it holds is asked again.
DWORD QueryTriggered(ScmApi& api, SC_HANDLE service, std::vector<BYTE>& buffer, bool& triggered) {
    if (buffer.size() < kInitialTriggerBytes) buffer.resize(kInitialTriggerBytes);
    for (int attempt = 0;; ++attempt) {
        DWORD needed = 0;
        if (api.QueryServiceConfig2(service, kTriggerLevel, buffer.data(), static_cast<DWORD>(buffer.size()),
                                    &needed))
            break;
        const DWORD error = api.LastError();
        // With 1024 bytes and 1500 needed, the first pass grows the buffer and the second is the
        // last, whatever it returns.
        if (attempt > 0 || error != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size()) return error;
        buffer.resize(needed);
    }
    const auto* info = reinterpret_cast<const TriggerInfo*>(buffer.data());
    for (DWORD i = 0; info->pTriggers && i < info->cTriggers; ++i)
        if (info->pTriggers[i].dwAction == kTriggerStartsService) triggered = true;
    return 0;
}

}  // namespace

StartMarks ReadStartMarks(ScmApi& api, SC_HANDLE service, const SvcConfig& config, LevelsAnswered& levels,
                          std::vector<BYTE>& buffer, std::optional<bool>* delay) {
    StartMarks marks;
    if (config.ResultCode != 0 || !IsWin32Service(config)) return marks;
    const bool automatic = config.StartType == std::to_wstring(SERVICE_AUTO_START);
    const bool onDemand = config.StartType == std::to_wstring(SERVICE_DEMAND_START);
    // *delay is written only after a successful answer, so a refused query leaves the caller's
    // value untouched.
    if (automatic &&
        levels.Query(LevelsAnswered::kDelay, [&] { return QueryDelay(api, service, marks.delayed); }) == 0 && delay)
        *delay = marks.delayed;
    if (automatic || onDemand)
        levels.Query(LevelsAnswered::kTriggers, [&] { return QueryTriggered(api, service, buffer, marks.triggered); });
    return marks;
}

}  // namespace varnicle
