#pragma once
// The delayed automatic start of a service, set through the manager's port
// (the delayed-start configuration level; a reading of the services reads
// it with their configurations). Wine and Windows before Vista do not keep
// it: they answer the level with 124.
#include "service/ScHandle.h"
#include "service/ScmApi.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnicle {

// Sets or clears the service's delay; 0 or the system error code (124 where
// the platform does not keep it).
std::int32_t SetDelayedStart(ScmApi& api, const std::wstring& name, bool delayed);

}  // namespace varnicle
