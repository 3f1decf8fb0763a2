#pragma once
// Whether a planned start-type change would take from the system what it
// needs to start and run. Such a change is withheld: neither an apply nor an
// undo point is a reason to leave a machine that no longer starts.
#include "profiles/ServiceKind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnicle {

enum class SystemNeed {
    None,                 // the change may be made
    BootOrSystemDriver,   // a driver loaded at boot or by the system, to be moved
    EssentialService,     // one of the services everything else runs on, moved off automatic or disabled
    CriticalErrorControl, // a service whose failure restarts the system, moved off automatic
    DriverToBootOrSystem, // a driver moved to start at boot or with the system
};

struct PlannedChange {
    std::wstring_view name;                   // the service name
    ServiceKind kind = ServiceKind::Other;
    std::int32_t currentStartType = -1;       // code; -1 when not known
    std::optional<std::int32_t> errorControl; // code; nullopt when not known
    std::int32_t newStartType = -1;           // code
};

// What the change would take away, or None. A change to the start type the
// service already has takes nothing. Where more than one applies, the first
// in the order of SystemNeed is given.
SystemNeed WhatTheSystemNeeds(const PlannedChange& change);

// Whether `name` is one of the essential services (without regard to case).
bool IsEssentialService(std::wstring_view name);

// Why a change was withheld, as the report says it.
std::wstring SystemNeedText(SystemNeed need);

}  // namespace varnicle
