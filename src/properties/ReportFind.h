#pragma once
// Finding a text in the report window's text.
#include <cstddef>
#include <optional>
#include <string_view>

namespace varnicle {

// Where `what` next stands in `text`, without regard to case: the first place
// at or after `from`, else (the search wraps) the first before it; nothing
// when it stands nowhere or is empty.
std::optional<size_t> FindWrapping(std::wstring_view text, std::wstring_view what, size_t from);

}  // namespace varnicle
