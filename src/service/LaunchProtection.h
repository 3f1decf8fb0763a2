#pragma once
// Whether a service is launch-protected (an antimalware service): Windows
// refuses every change of such a service to an unprotected program with
// access denied, which the report says in words of its own.
#include "service/ScmApi.h"

#include <string>

namespace varnicle {

// True only when the manager says so; a platform without the level (Wine,
// older Windows) or a service that cannot be read gives false.
bool IsLaunchProtected(ScmApi& api, const std::wstring& name);

// What the report says of a change refused with access denied to a
// protected service.
inline constexpr wchar_t kProtectedServiceText[] = L"受保护的服务, 不能更改";

}  // namespace varnicle
