/*
 * Tells per-user service instances from their templates by the shape of their names.
 * InstanceTemplateName does the cutting and knows nothing of the machine; UserServiceNames adds
 * the list of names, so that TemplateOf accepts a template only if it is listed.
 */
#include "profiles/UserServices.h"

#include "profiles/ProfileText.h"

#include <algorithm>

namespace varnicle {
namespace {

// Suffixes seen on real machines have five or six hex digits; four is the
// least taken, so that "Svc_1" or "Svc_ab" stay names of their own.
constexpr size_t kShortestSuffix = 4;
constexpr size_t kLongestSuffix = 16;

bool IsHexDigit(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }

}  // namespace

std::optional<std::wstring> InstanceTemplateName(std::wstring_view name) {
    // The last underscore counts, so "A_B_12345" gives "A_B".
    const size_t underscore = name.rfind(L'_');
    if (underscore == std::wstring_view::npos || underscore == 0) return std::nullopt;
    const std::wstring_view suffix = name.substr(underscore + 1);
    // Also turns away an empty suffix ("Svc_"), which the all_of below would accept.
    if (suffix.size() < kShortestSuffix || suffix.size() > kLongestSuffix) return std::nullopt;
    if (!std::all_of(suffix.begin(), suffix.end(), IsHexDigit)) return std::nullopt;
    return std::wstring(name.substr(0, underscore));
}

// `names_` keeps order and spelling for InstancesOf; `lower_` serves the lookups.
UserServiceNames::UserServiceNames(const std::vector<std::wstring>& names) : names_(names) {
    for (const std::wstring& name : names) lower_.insert(ToLower(name));
}

bool UserServiceNames::Contains(std::wstring_view name) const { return lower_.count(ToLower(name)) != 0; }

std::optional<std::wstring> UserServiceNames::TemplateOf(std::wstring_view name) const {
    // The result is spelled as in `name`, not as in the list.
    auto base = InstanceTemplateName(name);
    if (!base || !Contains(*base)) return std::nullopt;
    return base;
}

// Does not check that `templateName` itself is listed.
std::vector<std::wstring> UserServiceNames::InstancesOf(std::wstring_view templateName) const {
    std::vector<std::wstring> instances;
    for (const std::wstring& name : names_)
        if (const auto base = InstanceTemplateName(name); base && SameIgnoringCase(*base, templateName))
            instances.push_back(name);
    return instances;
}

std::wstring InstancesNote(const std::vector<std::wstring>& instances) {
    std::wstring note = L"本机实例 ";
    // The separator precedes each name but the first.
    for (size_t i = 0; i < instances.size(); ++i) note += (i ? L", " : L"") + instances[i];
    return note + L" 下次登录时生效";
}

}  // namespace varnicle
