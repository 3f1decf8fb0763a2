#pragma once
// The delayed automatic start of services, read and set through the
// manager's port (the delayed-start configuration level). Wine and Windows
// before Vista do not keep it: they answer the level with 124, and the
// delay is then not known for any service, which leaves every profile line
// about it unused and unwritten.
#include "service/ScHandle.h"
#include "service/ScmApi.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnicle {

// Reads the delay of one service after another through one manager
// connection. Once the platform says it does not know the level, no
// service is asked again: a platform without it costs one question, not
// one a row.
class DelayedStartReader {
public:
    explicit DelayedStartReader(ScmApi& api);

    // Whether the service starts delayed; nullopt when it is not known
    // (the level unknown to the platform, or the service not readable).
    std::optional<bool> Delayed(const std::wstring& name);
    // False once the platform answered that it does not keep the delay.
    bool LevelKnown() const noexcept { return !unsupported_; }

private:
    ScmApi& api_;
    ScHandle manager_;
    bool unsupported_ = false;
};

// The delays of `names` (nullopt where not known); only the names whose
// `ask` is true are asked about, the others stay nullopt.
std::vector<std::optional<bool>> ReadDelayedStarts(ScmApi& api, const std::vector<std::wstring>& names,
                                                   const std::vector<bool>& ask);

// Sets or clears the service's delay; 0 or the system error code (124 where
// the platform does not keep it).
std::int32_t SetDelayedStart(ScmApi& api, const std::wstring& name, bool delayed);

}  // namespace varnicle
