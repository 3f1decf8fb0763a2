#pragma once
// The system guard for a playbook: its entries are set on many machines,
// none of them read here, so each is judged against this machine's reading
// as an apply here would judge it, an essential service taken to start
// automatically wherever it runs. What would take from a system what it
// needs to start is left out of the playbook and named at its top.
#include "profiles/ProfileServices.h"
#include "profiles/SystemNeeds.h"
#include "service/ServiceRecord.h"

#include <string>
#include <vector>

namespace varnicle {

struct WithheldService {
    std::wstring name;
    std::wstring startType;  // as stored
    SystemNeed need = SystemNeed::None;
};

struct GuardedServices {
    std::vector<ProfileService> kept;  // in the profile's order
    std::vector<WithheldService> withheld;
};

GuardedServices GuardForPlaybook(const std::vector<ProfileService>& services,
                                 const std::vector<ServiceRecord>& machine);

}  // namespace varnicle
