#pragma once
// Which rows of a table or a profile have a delay worth asking about: the
// automatic starts, told by their start-type texts. The asking itself is the
// service layer's (service/DelayedStarts.h).
#include "service/ScmApi.h"

#include <optional>
#include <string>
#include <vector>

namespace varnicle {

// The delays of the automatic starts among `names`, whose start types are
// `startTypes` (texts of the start-type column or of a profile); nullopt for
// every other row and wherever not known. This is the one place that asks
// the manager for them: a reading of the table that carries the delay can
// take its place.
std::vector<std::optional<bool>> ReadAutomaticStartDelays(ScmApi& api, const std::vector<std::wstring>& names,
                                                          const std::vector<std::wstring>& startTypes);

}  // namespace varnicle
