#pragma once
// A default Windows machine (Server 2016 with Desktop Experience and the
// per-user services of Windows 10/11) loaded into the fake manager, for
// what Wine's manager cannot show: delayed automatic starts, trigger
// starts, per-user templates and their instances, a launch-protected
// service, drivers of every start, services that need others (listed by
// EnumDependentServices, their running dependents refusing a stop with 1051). The services and their start types come
// from tests/data/windows-default-services.tsv (see its .md); what the
// documentation leaves open (which services start delayed or on a trigger)
// is a fixed choice listed in SimulatedWindows.cpp, so every run sees the
// same machine. Two machines differ as two real ones do: in the suffix of
// their per-user instances and in a few delayed and trigger flags.
#include "support/FakeScmApi.h"

#include <string>
#include <vector>

namespace varnicle::test {

enum class SimulatedMachine { First, Second };

// One row of the data file.
struct DefaultService {
    std::wstring name;
    std::wstring displayName;
    std::wstring type;          // own, share, user_own_template, user_share_template
    std::wstring defaultStart;  // auto, manual, disabled
    std::wstring guidance;      // ok_to_disable, do_not_disable, no_guidance, or empty
};

// The data file's 205 rows, in its order.
const std::vector<DefaultService>& WindowsDefaultServices();

// The fake with the machine's services: every row of the file, an instance
// of every per-user template, and the drivers. It answers the newer levels
// as Windows does (newerLevels); set that false to see the same machine as
// Wine would answer for it.
void LoadSimulatedWindows(FakeScmApi& api, SimulatedMachine machine = SimulatedMachine::First);

// The hex suffix of the machine's per-user instances ("<template>_<suffix>").
std::wstring InstanceSuffix(SimulatedMachine machine);
// The services (templates and instances included) that start delayed or
// on a trigger on the machine, as loaded.
std::vector<std::wstring> DelayedServices(SimulatedMachine machine);
std::vector<std::wstring> TriggerStartServices(SimulatedMachine machine);
// The per-user templates, in the file's order.
std::vector<std::wstring> UserServiceTemplates();
// The launch-protected service: it refuses every change with 5.
inline constexpr wchar_t kProtectedService[] = L"WinDefend";
// The drivers, one of each kind and start that a machine has.
std::vector<std::wstring> SimulatedDrivers();

}  // namespace varnicle::test
