#include "profiles/ProfileNames.h"

#include "profiles/ProfileFormat.h"
#include "profiles/ProfileText.h"

namespace varnicle {

bool EndsWithIgnoringCase(std::wstring_view name, std::wstring_view ending) {
    return name.size() >= ending.size() && SameIgnoringCase(name.substr(name.size() - ending.size()), ending);
}

std::wstring SaveNameFor(std::wstring_view typed) {
    std::wstring name = typed.empty() ? std::wstring(kDefaultProfileName) : std::wstring(typed);
    if (!EndsWithIgnoringCase(name, kProfileEnding)) name += kProfileEnding;
    return name;
}

std::wstring FileNameOf(std::wstring_view path) {
    const size_t slash = path.rfind(L'\\');
    return std::wstring(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

}  // namespace varnicle
