#pragma once
// Stored start-type texts: the column's display texts and the English words.
#include <cstdint>
#include <optional>
#include <string_view>

namespace varnicle {

// The start type code of a stored text, compared without regard to case and
// without trailing blanks; nullopt for anything else ("未知", "0", ...).
std::optional<std::int32_t> StartTypeFromProfile(std::wstring_view stored);

}  // namespace varnicle
