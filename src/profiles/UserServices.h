#pragma once
// Per-user services across machines: at each logon the manager makes an
// instance of every per-user template, named "<template>_<hex suffix>", the
// suffix differing from machine to machine and logon to logon. A profile
// saved on one machine names its instances; another machine knows them by
// their template. Told here by names alone, whatever the type column shows:
// an instance is a name of the template's, "_" and hex digits, where the
// template's own name is a service of the same machine (or profile).
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace varnicle {

// The template part of an instance-shaped name ("CDPUserSvc_4a3f1" gives
// "CDPUserSvc"); nullopt for a name of any other shape.
std::optional<std::wstring> InstanceTemplateName(std::wstring_view name);

// The names of one machine's services (or one profile's sections), to tell
// templates and their instances; compared without regard to case.
class UserServiceNames {
public:
    explicit UserServiceNames(const std::vector<std::wstring>& names);

    // The template of `name` when it is an instance of one of these names.
    std::optional<std::wstring> TemplateOf(std::wstring_view name) const;
    // The instances among these names of the template `templateName`.
    std::vector<std::wstring> InstancesOf(std::wstring_view templateName) const;
    bool Contains(std::wstring_view name) const;

private:
    std::vector<std::wstring> names_;
    std::unordered_set<std::wstring> lower_;
};

// How a template's line of the report names the instances of this machine
// that take its start type at the user's next logon (the manager refuses
// to change an instance itself).
std::wstring InstancesNote(const std::vector<std::wstring>& instances);

}  // namespace varnicle
