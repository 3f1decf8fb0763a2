#include "profiles/ProfileServices.h"

#include "profiles/IniFile.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileText.h"
#include "profiles/StartTypeTable.h"

#include <unordered_set>

namespace varnicle {

std::vector<ProfileService> ServicesOfProfile(const IniDocument& document) {
    const std::string header = ToProfileBytes(kProfileHeaderSection);
    std::vector<ProfileService> services;
    for (const std::string& section : document.FirstSectionNames()) {
        if (section.empty() || SameProfileName(section, header)) continue;
        services.push_back({FromProfileBytes(section), ProfileValue(document, section, kDescriptionKey, L""),
                            ProfileValue(document, section, kStartTypeKey, kServiceDefault),
                            DelayedStartFromProfile(ProfileValue(document, section, kDelayedStartKey, L""))});
    }
    return services;
}

std::vector<ProfileService> ServicesNotOnMachine(const IniDocument& document,
                                                 const std::vector<std::wstring>& tableNames) {
    // One pass over each side: a machine has hundreds of services, and so
    // may a profile.
    std::unordered_set<std::wstring> onMachine;
    for (const std::wstring& name : tableNames) onMachine.insert(ToLower(AsStoredInProfile(name)));
    std::vector<ProfileService> lacking;
    for (ProfileService& service : ServicesOfProfile(document))
        if (onMachine.count(ToLower(service.name)) == 0) lacking.push_back(std::move(service));
    return lacking;
}

}  // namespace varnicle
