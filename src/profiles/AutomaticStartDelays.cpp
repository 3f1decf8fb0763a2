/*
 * Marks the rows whose start-type text reads as an automatic start and hands names and marks to
 * ReadDelayedStarts, which does the asking.
 */
#include "profiles/AutomaticStartDelays.h"

#include "profiles/StartTypeTable.h"
#include "service/DelayedStarts.h"

namespace varnicle {

std::vector<std::optional<bool>> ReadAutomaticStartDelays(ScmApi& api, const std::vector<std::wstring>& names,
                                                          const std::vector<std::wstring>& startTypes) {
    // A row beyond the end of startTypes stays false, so the marks keep the length of names.
    std::vector<bool> automatic(names.size(), false);
    for (size_t i = 0; i < names.size() && i < startTypes.size(); ++i)
        automatic[i] = StartTypeFromProfile(startTypes[i]) == SERVICE_AUTO_START;
    return ReadDelayedStarts(api, names, automatic);
}

}  // namespace varnicle
