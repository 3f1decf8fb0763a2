#pragma once
#include <optional>

#include "Options.h"

namespace varnicle::testsvc {

// Serves the one service of this process until it has stopped. Returns
// false, with GetLastError() set, when the process was not started by the
// service control manager. With no options (they were malformed) the
// service reports STOPPED at once with ERROR_INVALID_PARAMETER.
bool RunService(const std::optional<Options>& options);

}  // namespace varnicle::testsvc
