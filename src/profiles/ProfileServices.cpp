#include "profiles/ProfileServices.h"

#include "profiles/IniFile.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileText.h"
#include "profiles/StartTypeTable.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace varnicle {
namespace {

// What a reader trims from both ends of a name (IniDocument).
bool IsTrimmed(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r') || c == 0x1a; }

// The header's name as the document stores it: ASCII, the same in every encoding.
std::string HeaderBytes() { return ToProfileBytes(kProfileHeaderSection); }

// The sections that name services, each with its service.
struct ServiceSection {
    std::string_view stored;  // the section's name as the document stores it
    ProfileService service;
};

std::vector<ServiceSection> ServiceSections(const IniDocument& document) {
    // Every key name converted once, and every section found once: a
    // profile may hold tens of thousands.
    const std::string header = HeaderBytes();
    const auto key = [&](std::wstring_view name) { return document.Encoded(name).value_or(std::string()); };
    const std::string description = key(kDescriptionKey), startType = key(kStartTypeKey),
                      delayed = key(kDelayedStartKey);
    const ProfileCharset charset = document.Charset();
    // A handful of start-type texts fill every section: each is converted once.
    std::unordered_map<std::string, std::wstring> startTypes;
    const auto startTypeText = [&](const std::optional<std::string>& stored) -> const std::wstring& {
        const std::string known = stored ? "=" + *stored : std::string();  // missing apart from empty
        const auto found = startTypes.find(known);
        if (found != startTypes.end()) return found->second;
        return startTypes.emplace(known, ProfileValueText(stored, kServiceDefault, charset)).first->second;
    };
    const std::vector<IniDocument::Section> sections = document.FirstSections();
    std::vector<ServiceSection> services;
    services.reserve(sections.size());
    for (const IniDocument::Section& section : sections) {
        if (section.Name().empty() || SameProfileName(section.Name(), header, charset)) continue;
        services.push_back({section.Name(),
                            {document.Decoded(section.Name()), ProfileValueText(section.Find(description), L"", charset),
                             startTypeText(section.Find(startType)),
                             DelayedStartFromProfile(ProfileValueText(section.Find(delayed), L"", charset))}});
    }
    return services;
}

}  // namespace

bool ProfileCanHoldName(std::wstring_view name) {
    if (name.empty() || IsTrimmed(name.front()) || IsTrimmed(name.back())) return false;
    if (name.find_first_of(L"\r\n") != std::wstring_view::npos) return false;
    if (SameIgnoringCase(name, kProfileHeaderSection)) return false;
    return ExactProfileBytes(name, ProfileCharset::Utf8).has_value();
}

std::vector<ProfileService> ServicesOfProfile(const IniDocument& document) {
    std::vector<ServiceSection> sections = ServiceSections(document);
    std::vector<ProfileService> services(sections.size());
    std::transform(sections.begin(), sections.end(), services.begin(),
                   [](ServiceSection& section) { return std::move(section.service); });
    return services;
}

bool ProfileNamesService(const IniDocument& document, std::wstring_view name) {
    if (!ProfileCanHoldName(name)) return false;
    const std::optional<std::string> stored = document.Encoded(name);
    return stored && document.SectionNamed(*stored).has_value();
}

std::vector<ProfileService> ServicesNotOnMachine(const IniDocument& document,
                                                 const std::vector<std::wstring>& tableNames) {
    // One pass over each side, each name looked up as a reader looks it up:
    // a machine has hundreds of services, and a profile may have thousands.
    // A name a section cannot hold is looked up nowhere: the reader would
    // find the section of the name it trims to.
    std::unordered_set<std::string> onMachine;  // the sections, as stored, that name a service of this machine
    for (const std::wstring& name : tableNames) {
        if (!ProfileCanHoldName(name)) continue;
        if (const std::optional<std::string> stored = document.Encoded(name))
            if (auto section = document.SectionNamed(*stored)) onMachine.insert(std::move(*section));
    }
    std::vector<ProfileService> lacking;
    for (ServiceSection& section : ServiceSections(document))
        if (!onMachine.contains(std::string(section.stored))) lacking.push_back(std::move(section.service));
    return lacking;
}

}  // namespace varnicle
