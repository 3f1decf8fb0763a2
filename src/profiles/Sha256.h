#pragma once
// SHA-256 of a file's bytes, through the system's own implementation: the
// program vouches for an undo point by the digest of what it wrote.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnicle {

// 64 lower-case hex digits, or nullopt when the system cannot hash (its
// code in `error` where given).
std::optional<std::string> Sha256Hex(std::string_view bytes, std::int32_t* error = nullptr);

}  // namespace varnicle
