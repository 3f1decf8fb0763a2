#pragma once
// The description the service control manager keeps for a service (the
// text of SERVICE_CONFIG_DESCRIPTION), as read for that one service.
#include "service/ScmApi.h"

#include <cstdint>
#include <string>

namespace varnicle {

struct SvcDescription {
    std::int32_t ResultCode = 0;  // 0, or the system error code of the failed step
    std::wstring Text;            // empty: the service has no description (or it was not read)

    bool operator==(const SvcDescription&) const = default;
};

// The description the manager keeps for the service, read now, through
// `api`, opening the manager and the service for this alone and closing them
// (the service first) before it returns. No description is an empty text;
// a failure gives the code of the step that failed and no text.
SvcDescription GetSvcDescription(ScmApi& api, const std::wstring& name);

// The description as one shows it: the text, "无" when the service has none,
// or "无法读取: " and the system's text and number of the failure.
std::wstring DescriptionText(const SvcDescription& description);

}  // namespace varnicle
