/*
 * Splits a profile's services into those a playbook keeps and those withheld because the system
 * needs them. Each entry is matched to this machine's records by lower-cased name, its stored
 * start type is parsed, and the answer of WhatTheSystemNeeds decides the list it joins.
 */
#include "profiles/PlaybookGuard.h"

#include "profiles/ProfileText.h"
#include "profiles/ServiceKind.h"
#include "profiles/StartTypeTable.h"

#include <windows.h>

#include <unordered_map>

namespace varnicle {

GuardedServices GuardForPlaybook(const std::vector<ProfileService>& services,
                                 const std::vector<ServiceRecord>& machine) {
    std::unordered_map<std::wstring, const ServiceRecord*> byName;
    // The map points into `machine`, so it copies no record; of two names equal in lower case,
    // emplace keeps the first.
    for (const ServiceRecord& record : machine) byName.emplace(ToLower(record.name), &record);
    GuardedServices guarded;
    for (const ProfileService& service : services) {
        const std::optional<std::int32_t> startType = StartTypeFromProfile(service.startType);
        const auto found = byName.find(ToLower(service.name));
        const ServiceRecord* record = found == byName.end() ? nullptr : found->second;
        SystemNeed need = SystemNeed::None;
        // A start type that does not parse is not judged: the need stays None and the entry is
        // kept.
        if (startType) {
            const bool readable = record && record->configReadable;
            // Only drivers take the boot and system start types.
            const ServiceKind kind = record ? KindOfServiceType(record->type)
                                     : *startType <= SERVICE_SYSTEM_START ? ServiceKind::Driver
                                                                          : ServiceKind::Other;
            // Without a readable record the current start type is -1, but an essential service
            // counts as automatic even where this machine has it disabled. Error control is passed
            // on only when critical.
            need = WhatTheSystemNeeds(
                {.name = service.name,
                 .kind = kind,
                 .currentStartType = IsEssentialService(service.name) ? SERVICE_AUTO_START
                                     : readable                       ? record->startType
                                                                      : -1,
                 .errorControl = readable && record->errorControl == SERVICE_ERROR_CRITICAL
                                     ? std::optional<std::int32_t>(SERVICE_ERROR_CRITICAL)
                                     : std::nullopt,
                 .newStartType = *startType});
        }
        if (need == SystemNeed::None)
            guarded.kept.push_back(service);
        else
            guarded.withheld.push_back({service.name, service.startType, need});
    }
    return guarded;
}

}  // namespace varnicle
