#pragma once
// Whether a file is a profile at all: a profile holds the header section.
// An empty file, a document of another kind or random bytes read as a
// profile without sections would apply nothing and report every service as
// missing, as if the file were a profile of nothing.
#include "profiles/IniDocument.h"

#include <string>

namespace varnicle {

inline constexpr wchar_t kNotAProfile[] = L"不是配置文件";

// True when the reader finds the header section (its name compared without
// regard to case, wherever it stands); a header without keys is enough.
bool IsProfile(const IniDocument& document);

// The report's or the box's line for a file that is no profile:
// "不是配置文件: " + path.
std::wstring NotAProfileLine(const std::wstring& path);

}  // namespace varnicle
