#include "profiles/ProfilePlan.h"

#include "profiles/IniFile.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileServices.h"
#include "profiles/ProfileText.h"
#include "profiles/ServiceKind.h"
#include "profiles/StartTypeTable.h"
#include "profiles/UserServices.h"
#include "service/SvcCodes.h"
#include "service/SvcRowSink.h"

#include <windows.h>

#include <algorithm>
#include <unordered_map>

namespace varnicle {
namespace {

// One entry's decision before the per-user services and delays are looked at.
struct Decided {
    bool described = false;
    StartTypeDecision decision;
};

EntryOutcome OutcomeOf(const Decided& d, SystemNeed need) {
    if (!d.described) return EntryOutcome::NotDescribed;
    switch (d.decision.action) {
    case ApplyAction::Match: return EntryOutcome::Match;
    case ApplyAction::NotRecognised:
        return d.decision.CannotApply() ? EntryOutcome::CannotApply : EntryOutcome::NotRecognised;
    case ApplyAction::Change: return need == SystemNeed::None ? EntryOutcome::Change : EntryOutcome::Withheld;
    }
    return EntryOutcome::NotRecognised;
}

// The per-user type bits: a user service, and an instance of one.
constexpr std::int32_t kUserService = 0x40;
constexpr std::int32_t kUserServiceInstance = 0x80;

// What the report's list of services not described says of a service whose
// configuration could not be read: its name and why, not a bare "无".
std::wstring UnreadableDescription(const ServiceRecord& record) {
    return record.name + (record.configError == ERROR_SERVICE_DOES_NOT_EXIST ? L" (读取时服务已删除)"
                                                                             : L" (无法读取配置)");
}

}  // namespace

bool IsUserServiceTemplate(std::int32_t type) {
    return (type & kUserService) != 0 && (type & kUserServiceInstance) == 0;
}

bool IsUserServiceInstance(std::int32_t type) {
    return (type & kUserService) != 0 && (type & kUserServiceInstance) != 0;
}

std::size_t ProfilePlan::Count(EntryOutcome outcome) const {
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [&](const PlannedEntry& e) { return e.outcome == outcome; }));
}

bool ProfilePlan::ChangesAnything() const {
    return std::any_of(entries.begin(), entries.end(), [](const PlannedEntry& e) { return e.ChangesAnything(); });
}

void ProfilePlan::ReleaseWithheld() {
    for (PlannedEntry& e : entries)
        if (e.outcome == EntryOutcome::Withheld) {
            e.outcome = EntryOutcome::Change;
            e.need = SystemNeed::None;
        }
}

std::wstring LineNote(const PlannedEntry& entry) {
    std::wstring note = entry.instances.empty() ? std::wstring() : InstancesNote(entry.instances);
    if (!entry.otherDescription.empty())
        note += (note.empty() ? L"" : L"; ") + (L"描述不同: " + entry.otherDescription);
    return note;
}

ProfilePlan PlanProfile(const std::vector<ServiceRecord>& records, const IniDocument& profile, bool undoPoint) {
    ProfilePlan plan;
    const std::vector<ProfileService> services = ServicesOfProfile(profile);
    plan.profileEntries = services.size();
    std::vector<std::wstring> sectionNames(services.size());
    std::transform(services.begin(), services.end(), sectionNames.begin(),
                   [](const ProfileService& entry) { return entry.name; });
    std::vector<std::wstring> names(records.size());
    std::transform(records.begin(), records.end(), names.begin(), [](const ServiceRecord& r) { return r.name; });
    const UserServiceNames sections(sectionNames);
    // The per-user templates of this machine, as the manager says (never
    // a name's shape alone): only they take another machine's instances.
    std::unordered_map<std::wstring, size_t> templateAt;
    for (size_t i = 0; i < records.size(); ++i)
        if (IsUserServiceTemplate(records[i].type)) templateAt.emplace(ToLower(names[i]), i);
    const auto templateOf = [&](std::wstring_view name) -> std::optional<size_t> {
        const std::optional<std::wstring> base = InstanceTemplateName(name);
        if (!base) return std::nullopt;
        const auto found = templateAt.find(ToLower(*base));
        if (found == templateAt.end()) return std::nullopt;
        return found->second;
    };
    // The platform keeps the delay of automatic starts where it told one.
    const bool delaysKept =
        std::any_of(records.begin(), records.end(), [](const ServiceRecord& r) { return r.delayed.has_value(); });

    std::vector<Decided> decided(records.size());
    plan.entries.resize(records.size());
    // The entry of the service's own name. An instance of a template of
    // this machine is not changed on its own: it follows its template.
    for (size_t i = 0; i < records.size(); ++i) {
        const ServiceRecord& record = records[i];
        PlannedEntry& e = plan.entries[i];
        e.name = record.name;
        e.description = record.configReadable ? RowTexts(record)[kDescriptionColumn] : UnreadableDescription(record);
        e.startType = record.configReadable ? StartTypeText(static_cast<long long>(record.startType))
                                            : StartTypeText(std::wstring_view());
        // The entry of this very name, every character compared as it is
        // (a name the profile's encoding cannot hold has none).
        e.listed = ProfileNamesService(profile, e.name);
        // A service that could not be read cannot be compared.
        if (!e.listed || !record.configReadable) continue;
        if (IsUserServiceInstance(record.type) && templateOf(e.name)) continue;
        // A description of a profile in UTF-8 is as the table shows it; one
        // of code page 936 as that page keeps it.
        if (std::wstring stored = ProfileValue(profile, e.name, kDescriptionKey, kServiceDefault);
            !SameIgnoringCase(stored, e.description) && !DescribedBy(stored, e.description))
            e.otherDescription = std::move(stored);
        Decided& d = decided[i];
        d.described = true;
        e.stored = ProfileValue(profile, e.name, kStartTypeKey, kServiceDefault);
        d.decision = DecideStartType(e.stored, e.startType, KindOfServiceType(record.type));
    }
    // A template the profile names only through an instance (of this
    // machine or another) takes that instance's entry.
    for (size_t i = 0; i < records.size(); ++i) {
        PlannedEntry& e = plan.entries[i];
        if (decided[i].described || !records[i].configReadable || !IsUserServiceTemplate(records[i].type)) continue;
        if (sections.Contains(e.name)) continue;
        const std::vector<std::wstring> saved = sections.InstancesOf(e.name);
        if (saved.empty()) continue;
        decided[i].described = true;
        e.stored = ProfileValue(profile, saved.front(), kStartTypeKey, kServiceDefault);
        decided[i].decision = DecideStartType(e.stored, e.startType, KindOfServiceType(records[i].type));
    }
    // What each change would take from the system, and the delays the
    // profile says where the start type is one it takes.
    for (size_t i = 0; i < records.size(); ++i) {
        const ServiceRecord& record = records[i];
        PlannedEntry& e = plan.entries[i];
        const Decided& d = decided[i];
        if (d.described && d.decision.action == ApplyAction::Change) {
            e.newStartType = d.decision.startType;
            e.need = WhatTheSystemNeeds(
                {.name = e.name,
                 .kind = KindOfServiceType(record.type),
                 .currentStartType = StartTypeFromProfile(e.startType).value_or(-1),
                 .errorControl = record.configReadable && record.errorControl == SERVICE_ERROR_CRITICAL
                                     ? std::optional<std::int32_t>(SERVICE_ERROR_CRITICAL)
                                     : std::nullopt,
                 .newStartType = d.decision.startType});
            // An undo point puts back what its apply set, from exactly that.
            if (undoPoint && e.need != SystemNeed::None && record.configReadable) {
                const std::optional<std::int32_t> applied =
                    StartTypeFromProfile(ProfileValue(profile, e.name, kAppliedStartKey, L""));
                if (applied == record.startType) e.need = SystemNeed::None;
            }
        }
        e.outcome = OutcomeOf(d, e.need);
        if (!d.described || d.decision.action == ApplyAction::NotRecognised) continue;
        const std::vector<std::wstring> saved =
            sections.Contains(e.name) ? std::vector<std::wstring>{e.name} : sections.InstancesOf(e.name);
        if (saved.empty()) continue;
        e.delayWanted = DelayedStartFromProfile(ProfileValue(profile, saved.front(), kDelayedStartKey, L""));
        if (!e.delayWanted) continue;
        e.delayNow = record.delayed;
        // Not read for a start that is not automatic: where the platform
        // keeps delays, the wanted one is set with the change to automatic.
        e.delayUnknown = !e.delayNow && delaysKept && record.configReadable &&
                         (e.outcome == EntryOutcome::Change || e.outcome == EntryOutcome::Withheld) &&
                         e.newStartType == SERVICE_AUTO_START;
    }
    // This machine's instances follow their template, on its line: those
    // whose start type is not the one the template has (or is given) take
    // it at the next logon. A template whose entry is refused or withheld
    // gives them nothing.
    for (size_t i = 0; i < records.size(); ++i) {
        if (!IsUserServiceInstance(records[i].type)) continue;
        const std::optional<size_t> templatePlace = templateOf(plan.entries[i].name);
        if (!templatePlace) continue;
        plan.entries[i].outcome = EntryOutcome::FollowsTemplate;
        PlannedEntry& owner = plan.entries[*templatePlace];
        if (owner.outcome != EntryOutcome::Change && owner.outcome != EntryOutcome::Match) continue;
        const std::int32_t target =
            owner.outcome == EntryOutcome::Change ? owner.newStartType : records[*templatePlace].startType;
        if (!records[i].configReadable || records[i].startType != target) owner.instances.push_back(records[i].name);
    }
    // A service whose name no section can hold is compared with nothing:
    // the section a reader finds for it is another name's.
    for (PlannedEntry& e : plan.entries)
        if (!ProfileCanHoldName(e.name)) {
            PlannedEntry alone;
            alone.name = std::move(e.name);
            alone.description = std::move(e.description);
            alone.startType = std::move(e.startType);
            alone.outcome = EntryOutcome::NameNotHeld;
            e = std::move(alone);
        }
    // Entries for services this machine lacks; an instance of another
    // machine is this machine's through its template.
    for (const ProfileService& absent : ServicesNotOnMachine(profile, names))
        if (!templateOf(absent.name)) plan.notOnMachine.push_back(absent.name);
    return plan;
}

}  // namespace varnicle
