#pragma once
// A file's bytes, read whole.
#include <cstdint>
#include <string>

namespace varnicle {

// 0, or the system error code of opening or reading `path`.
std::int32_t ReadFileBytes(const std::wstring& path, std::string& bytes);

}  // namespace varnicle
