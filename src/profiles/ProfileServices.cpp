#include "profiles/ProfileServices.h"

#include "profiles/IniFile.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileText.h"
#include "profiles/StartTypeTable.h"

#include <unordered_map>
#include <unordered_set>

namespace varnicle {

std::vector<ProfileService> ServicesOfProfile(const IniDocument& document) {
    // Every key name converted once, and every section found once: a
    // profile may hold tens of thousands.
    const std::string header = ToProfileBytes(kProfileHeaderSection);
    const std::string description = ToProfileBytes(kDescriptionKey), startType = ToProfileBytes(kStartTypeKey),
                      delayed = ToProfileBytes(kDelayedStartKey);
    // A handful of start-type texts fill every section: each is converted once.
    std::unordered_map<std::string, std::wstring> startTypes;
    const auto startTypeText = [&](const std::optional<std::string>& stored) -> const std::wstring& {
        const std::string key = stored ? "=" + *stored : std::string();  // missing apart from empty
        const auto known = startTypes.find(key);
        if (known != startTypes.end()) return known->second;
        return startTypes.emplace(key, ProfileValueText(stored, kServiceDefault)).first->second;
    };
    const std::vector<IniDocument::Section> sections = document.FirstSections();
    std::vector<ProfileService> services;
    services.reserve(sections.size());
    for (const IniDocument::Section& section : sections) {
        if (section.Name().empty() || SameProfileName(section.Name(), header)) continue;
        services.push_back({FromProfileBytes(section.Name()), ProfileValueText(section.Find(description), L""),
                            startTypeText(section.Find(startType)),
                            DelayedStartFromProfile(ProfileValueText(section.Find(delayed), L""))});
    }
    return services;
}

std::vector<ProfileService> ServicesNotOnMachine(const IniDocument& document,
                                                 const std::vector<std::wstring>& tableNames) {
    // One pass over each side, each name looked up as a reader looks it up:
    // a machine has hundreds of services, and a profile may have thousands.
    std::unordered_set<std::string> onMachine;  // the sections, as stored, that name a service of this machine
    for (const std::wstring& name : tableNames)
        if (auto stored = document.SectionNamed(ToProfileBytes(name))) onMachine.insert(std::move(*stored));
    std::vector<ProfileService> lacking;
    for (ProfileService& service : ServicesOfProfile(document))
        if (!onMachine.contains(ToProfileBytes(service.name))) lacking.push_back(std::move(service));
    return lacking;
}

}  // namespace varnicle
