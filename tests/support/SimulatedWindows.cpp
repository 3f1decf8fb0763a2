#include "support/SimulatedWindows.h"

#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace varnicle::test {

// The data file's bytes, built into the library (see CMakeLists.txt).
extern const std::string_view kDefaultServicesTsv;

namespace {

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                         nullptr, 0);
    if (size <= 0) throw std::runtime_error("windows-default-services.tsv: not UTF-8");
    std::wstring text(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t at = 0;;) {
        const size_t end = text.find(separator, at);
        parts.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) return parts;
        at = end + 1;
    }
}

std::vector<DefaultService> ParseDefaultServices() {
    std::vector<DefaultService> rows;
    const std::vector<std::string_view> lines = Split(kDefaultServicesTsv, '\n');
    // name display_name type default_start delayed trigger guidance source
    constexpr size_t kColumns = 8;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const std::vector<std::string_view> fields = Split(lines[i], '\t');
        if (fields.size() != kColumns)
            throw std::runtime_error("windows-default-services.tsv: line " + std::to_string(i + 1) + " has " +
                                     std::to_string(fields.size()) + " fields");
        rows.push_back({Wide(fields[0]), Wide(fields[1]), Wide(fields[2]), Wide(fields[3]), Wide(fields[6])});
    }
    return rows;
}

// What the documentation leaves open, chosen once. The file marks only
// cbdhsvc and OneSyncSvc (templates) as delayed; these automatic services
// start delayed as well on the first machine (services that Windows 10 and
// Server 2016 commonly start so, or plausibly could).
constexpr const wchar_t* kDelayed[] = {
    L"CDPSvc",  L"DiagTrack",     L"DPS",      L"FontCache",        L"iphlpsvc", L"LanmanServer", L"MapsBroker",
    L"MSDTC",   L"RemoteRegistry", L"Schedule", L"SENS",            L"ShellHWDetection", L"Spooler",  L"sppsvc",
    L"Themes",  L"tiledatamodelsvc", L"TrkWks", L"UALSVC",          L"WinRM",    L"WpnService",
};
// The second machine starts these two without the delay ...
constexpr const wchar_t* kDelayedOnFirstOnly[] = {L"Spooler", L"Themes"};
// ... and these two with it.
constexpr const wchar_t* kDelayedOnSecondOnly[] = {L"Winmgmt", L"EventSystem"};

struct TriggerChoice {
    const wchar_t* name;
    DWORD type;
};
// Trigger starts: the file documents W32Time (a domain join) and
// UserManager; the rest are manual services of the kinds Windows starts on
// a trigger (a device arriving, an address, a policy, an RPC endpoint, a
// custom event). Each has one trigger that starts it; W32Time also one
// that stops it (leaving the domain).
constexpr TriggerChoice kTriggers[] = {
    {L"bthserv", SERVICE_TRIGGER_TYPE_DEVICE_INTERFACE_ARRIVAL},
    {L"DeviceAssociationService", SERVICE_TRIGGER_TYPE_DEVICE_INTERFACE_ARRIVAL},
    {L"DsmSvc", SERVICE_TRIGGER_TYPE_DEVICE_INTERFACE_ARRIVAL},
    {L"FrameServer", SERVICE_TRIGGER_TYPE_DEVICE_INTERFACE_ARRIVAL},
    {L"hidserv", SERVICE_TRIGGER_TYPE_DEVICE_INTERFACE_ARRIVAL},
    {L"ScDeviceEnum", SERVICE_TRIGGER_TYPE_DEVICE_INTERFACE_ARRIVAL},
    {L"SensorDataService", SERVICE_TRIGGER_TYPE_DEVICE_INTERFACE_ARRIVAL},
    {L"SensorService", SERVICE_TRIGGER_TYPE_DEVICE_INTERFACE_ARRIVAL},
    {L"SensrSvc", SERVICE_TRIGGER_TYPE_DEVICE_INTERFACE_ARRIVAL},
    {L"stisvc", SERVICE_TRIGGER_TYPE_DEVICE_INTERFACE_ARRIVAL},
    {L"TabletInputService", SERVICE_TRIGGER_TYPE_DEVICE_INTERFACE_ARRIVAL},
    {L"WbioSrvc", SERVICE_TRIGGER_TYPE_DEVICE_INTERFACE_ARRIVAL},
    {L"WPDBusEnum", SERVICE_TRIGGER_TYPE_DEVICE_INTERFACE_ARRIVAL},
    {L"wudfsvc", SERVICE_TRIGGER_TYPE_DEVICE_INTERFACE_ARRIVAL},
    {L"IKEEXT", SERVICE_TRIGGER_TYPE_IP_ADDRESS_AVAILABILITY},
    {L"lmhosts", SERVICE_TRIGGER_TYPE_IP_ADDRESS_AVAILABILITY},
    {L"NcaSvc", SERVICE_TRIGGER_TYPE_IP_ADDRESS_AVAILABILITY},
    {L"PolicyAgent", SERVICE_TRIGGER_TYPE_IP_ADDRESS_AVAILABILITY},
    {L"W32Time", SERVICE_TRIGGER_TYPE_DOMAIN_JOIN},
    {L"CertPropSvc", SERVICE_TRIGGER_TYPE_GROUP_POLICY},
    {L"SCPolicySvc", SERVICE_TRIGGER_TYPE_GROUP_POLICY},
    {L"EFS", SERVICE_TRIGGER_TYPE_NETWORK_ENDPOINT},
    {L"KeyIso", SERVICE_TRIGGER_TYPE_NETWORK_ENDPOINT},
    {L"RpcLocator", SERVICE_TRIGGER_TYPE_NETWORK_ENDPOINT},
    {L"AJRouter", SERVICE_TRIGGER_TYPE_CUSTOM},
    {L"dmwappushservice", SERVICE_TRIGGER_TYPE_CUSTOM},
    {L"lfsvc", SERVICE_TRIGGER_TYPE_CUSTOM},
    {L"PhoneSvc", SERVICE_TRIGGER_TYPE_CUSTOM},
    {L"TimeBrokerSvc", SERVICE_TRIGGER_TYPE_CUSTOM},
    {L"UserManager", SERVICE_TRIGGER_TYPE_CUSTOM},
    {L"UsoSvc", SERVICE_TRIGGER_TYPE_CUSTOM},
    {L"wlidsvc", SERVICE_TRIGGER_TYPE_CUSTOM},
};
// The second machine has no trigger for these two ...
constexpr const wchar_t* kTriggeredOnFirstOnly[] = {L"lfsvc", L"PhoneSvc"};
// ... and a custom one for these two.
constexpr const wchar_t* kTriggeredOnSecondOnly[] = {L"Wecsvc", L"WerSvc"};

// What each service needs, as a Windows of the file's build configures it
// (the drivers among them, which the machine does not list, left out). A
// stop of any of them while one of its dependents runs is refused (1051).
struct DependencyChoice {
    const wchar_t* name;
    std::initializer_list<const wchar_t*> needs;
};
const DependencyChoice kDependencies[] = {
    {L"Audiosrv", {L"AudioEndpointBuilder", L"RpcSs"}},
    {L"BITS", {L"RpcSs"}},
    {L"Browser", {L"LanmanWorkstation", L"LanmanServer"}},
    {L"COMSysApp", {L"RpcSs", L"EventSystem", L"SENS"}},
    {L"CryptSvc", {L"RpcSs"}},
    {L"Dhcp", {L"nsi"}},
    {L"Dnscache", {L"nsi"}},
    {L"EventSystem", {L"rpcss"}},
    {L"iphlpsvc", {L"RpcSS", L"nsi"}},
    {L"LanmanServer", {L"SamSS"}},
    {L"Netlogon", {L"LanmanWorkstation", L"LanmanServer"}},
    {L"netprofm", {L"RpcSs", L"nsi"}},
    {L"NlaSvc", {L"NSI", L"RpcSs", L"Dhcp", L"EventLog"}},
    {L"Schedule", {L"RPCSS", L"SystemEventsBroker"}},
    {L"SENS", {L"EventSystem"}},
    {L"SessionEnv", {L"RPCSS", L"LanmanWorkstation"}},
    {L"Spooler", {L"RPCSS"}},
    {L"SystemEventsBroker", {L"RpcEptMapper", L"RpcSs"}},
    {L"TermService", {L"RPCSS"}},
    {L"UmRdpService", {L"TermService", L"RpcSs"}},
    {L"Wcmsvc", {L"RpcSs", L"NSI"}},
    {L"Winmgmt", {L"RPCSS"}},
    {L"WinRM", {L"RPCSS"}},
    {L"wuauserv", {L"rpcss"}},
};

struct DriverChoice {
    const wchar_t* name;
    const wchar_t* displayName;
    DWORD type;
    DWORD start;
    DWORD state;
    const wchar_t* group;
};
constexpr DriverChoice kDrivers[] = {
    {L"ACPI", L"Microsoft ACPI Driver", SERVICE_KERNEL_DRIVER, SERVICE_BOOT_START, SERVICE_RUNNING, L"Core"},
    {L"disk", L"Disk Driver", SERVICE_KERNEL_DRIVER, SERVICE_BOOT_START, SERVICE_RUNNING, L"SCSI Class"},
    {L"FltMgr", L"FltMgr", SERVICE_FILE_SYSTEM_DRIVER, SERVICE_BOOT_START, SERVICE_RUNNING,
     L"FSFilter Infrastructure"},
    {L"Beep", L"Beep", SERVICE_KERNEL_DRIVER, SERVICE_SYSTEM_START, SERVICE_RUNNING, L"Base"},
    {L"cdrom", L"CD-ROM Driver", SERVICE_KERNEL_DRIVER, SERVICE_SYSTEM_START, SERVICE_RUNNING, L"SCSI CDROM Class"},
    {L"Npfs", L"Npfs", SERVICE_FILE_SYSTEM_DRIVER, SERVICE_SYSTEM_START, SERVICE_RUNNING, L""},
    {L"Ntfs", L"Ntfs", SERVICE_FILE_SYSTEM_DRIVER, SERVICE_DEMAND_START, SERVICE_RUNNING, L"Boot File System"},
    {L"i8042prt", L"i8042 Keyboard and PS/2 Mouse Port Driver", SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START,
     SERVICE_STOPPED, L"Keyboard Port"},
};

DWORD TypeOf(const DefaultService& row) {
    if (row.type == L"own") return SERVICE_WIN32_OWN_PROCESS;
    if (row.type == L"share") return SERVICE_WIN32_SHARE_PROCESS;
    if (row.type == L"user_own_template") return kUserOwnTemplate;
    if (row.type == L"user_share_template") return kUserShareTemplate;
    throw std::runtime_error("windows-default-services.tsv: unknown type");
}

DWORD StartOf(const DefaultService& row) {
    if (row.defaultStart == L"auto") return SERVICE_AUTO_START;
    if (row.defaultStart == L"manual") return SERVICE_DEMAND_START;
    if (row.defaultStart == L"disabled") return SERVICE_DISABLED;
    throw std::runtime_error("windows-default-services.tsv: unknown start");
}

bool IsTemplate(DWORD type) { return (type & kUserService) && !(type & kUserServiceInstance); }

bool Listed(std::initializer_list<const wchar_t*> names, const std::wstring& name) {
    return std::any_of(names.begin(), names.end(), [&](const wchar_t* n) { return name == n; });
}

template <size_t N>
bool Listed(const wchar_t* const (&names)[N], const std::wstring& name) {
    return std::any_of(std::begin(names), std::end(names), [&](const wchar_t* n) { return name == n; });
}

// The file's own delayed flag (templates only), as a set of names.
bool DelayedInFile(const std::wstring& name) { return Listed({L"cbdhsvc", L"OneSyncSvc"}, name); }

bool IsDelayed(const std::wstring& name, SimulatedMachine machine) {
    if (DelayedInFile(name)) return true;
    if (machine == SimulatedMachine::Second) {
        if (Listed(kDelayedOnFirstOnly, name)) return false;
        if (Listed(kDelayedOnSecondOnly, name)) return true;
    }
    return Listed(kDelayed, name);
}

std::vector<FakeTrigger> TriggersOf(const std::wstring& name, SimulatedMachine machine) {
    if (machine == SimulatedMachine::Second) {
        if (Listed(kTriggeredOnFirstOnly, name)) return {};
        if (Listed(kTriggeredOnSecondOnly, name)) return {{SERVICE_TRIGGER_TYPE_CUSTOM, kTriggerStartsService, {}}};
    }
    for (const TriggerChoice& choice : kTriggers) {
        if (name != choice.name) continue;
        std::vector<FakeTrigger> triggers{{choice.type, kTriggerStartsService, {}}};
        if (choice.type == SERVICE_TRIGGER_TYPE_DOMAIN_JOIN)
            triggers.push_back({SERVICE_TRIGGER_TYPE_DOMAIN_JOIN, kTriggerStopsService, {}});
        return triggers;
    }
    return {};
}

FakeService ServiceOf(const DefaultService& row, SimulatedMachine machine) {
    FakeService s;
    s.name = row.name;
    s.displayName = row.displayName;
    s.description = row.displayName;
    s.serviceType = TypeOf(row);
    s.startType = StartOf(row);
    s.binaryPath = s.serviceType & SERVICE_WIN32_SHARE_PROCESS
                       ? L"C:\\Windows\\system32\\svchost.exe -k netsvcs -p"
                       : L"C:\\Windows\\System32\\" + row.name + L".exe";
    // Per-user services run as the user signed in, not as an account of their own.
    s.startName = s.serviceType & kUserService ? L"" : L"LocalSystem";
    // A template never runs; an automatic service runs once the machine is up.
    s.state = !IsTemplate(s.serviceType) && s.startType == SERVICE_AUTO_START ? SERVICE_RUNNING : SERVICE_STOPPED;
    s.delayedAutoStart = IsDelayed(row.name, machine);
    s.triggers = TriggersOf(row.name, machine);
    if (row.name == kProtectedService) s.launchProtected = SERVICE_LAUNCH_PROTECTED_ANTIMALWARE_LIGHT;
    for (const DependencyChoice& choice : kDependencies)
        if (row.name == choice.name) s.dependencies.assign(choice.needs.begin(), choice.needs.end());
    return s;
}

// The instance the manager made of a template at this logon: it takes the
// template's start type and delay at its making.
FakeService InstanceOf(const FakeService& userTemplate, SimulatedMachine machine) {
    FakeService s = userTemplate;
    const std::wstring suffix = L"_" + InstanceSuffix(machine);
    s.name += suffix;
    s.displayName += suffix;
    s.description = userTemplate.description;
    s.serviceType = userTemplate.serviceType | kUserServiceInstance;
    s.triggers.clear();
    s.state = s.startType == SERVICE_AUTO_START ? SERVICE_RUNNING : SERVICE_STOPPED;
    return s;
}

void CheckNamed(const std::vector<FakeService>& services, std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* name : names)
        if (std::none_of(services.begin(), services.end(), [&](const FakeService& s) { return s.name == name; }))
            throw std::runtime_error("simulated Windows: a chosen service is not in the data file");
}

}  // namespace

const std::vector<DefaultService>& WindowsDefaultServices() {
    static const std::vector<DefaultService> rows = ParseDefaultServices();
    return rows;
}

std::wstring InstanceSuffix(SimulatedMachine machine) {
    // One suffix per logon, shared by all instances; lengths of 5 and 6
    // hex digits both occur.
    return machine == SimulatedMachine::First ? L"18f113" : L"484da";
}

void LoadSimulatedWindows(FakeScmApi& api, SimulatedMachine machine) {
    api.services.clear();
    api.newerLevels = true;
    std::vector<FakeService> instances;
    for (const DefaultService& row : WindowsDefaultServices()) {
        api.services.push_back(ServiceOf(row, machine));
        if (IsTemplate(api.services.back().serviceType)) instances.push_back(InstanceOf(api.services.back(), machine));
    }
    // Every name chosen above must be a service of the file: a typo would
    // quietly make a machine with fewer delayed or trigger starts.
    for (const wchar_t* name : kDelayed) CheckNamed(api.services, {name});
    for (const wchar_t* name : kDelayedOnSecondOnly) CheckNamed(api.services, {name});
    for (const TriggerChoice& choice : kTriggers) CheckNamed(api.services, {choice.name});
    for (const wchar_t* name : kTriggeredOnSecondOnly) CheckNamed(api.services, {name});
    CheckNamed(api.services, {kProtectedService});
    for (const DependencyChoice& choice : kDependencies) {
        CheckNamed(api.services, {choice.name});
        for (const wchar_t* needed : choice.needs)
            if (std::none_of(api.services.begin(), api.services.end(),
                             [&](const FakeService& s) { return _wcsicmp(s.name.c_str(), needed) == 0; }))
                throw std::runtime_error("simulated Windows: a dependency is not in the data file");
    }
    // The manager lists the instances after the services of the registry.
    for (FakeService& instance : instances) api.services.push_back(std::move(instance));
    for (const DriverChoice& d : kDrivers) {
        FakeService s;
        s.name = d.name;
        s.displayName = d.displayName;
        s.serviceType = d.type;
        s.startType = d.start;
        s.state = d.state;
        s.loadOrderGroup = d.group;
        s.startName = L"";
        s.binaryPath = std::wstring(L"\\SystemRoot\\System32\\drivers\\") + d.name + L".sys";
        api.services.push_back(std::move(s));
    }
}

std::vector<std::wstring> DelayedServices(SimulatedMachine machine) {
    FakeScmApi api;
    LoadSimulatedWindows(api, machine);
    std::vector<std::wstring> names;
    for (const FakeService& s : api.services)
        if (s.delayedAutoStart) names.push_back(s.name);
    return names;
}

std::vector<std::wstring> TriggerStartServices(SimulatedMachine machine) {
    FakeScmApi api;
    LoadSimulatedWindows(api, machine);
    std::vector<std::wstring> names;
    for (const FakeService& s : api.services)
        if (!s.triggers.empty()) names.push_back(s.name);
    return names;
}

std::vector<std::wstring> UserServiceTemplates() {
    std::vector<std::wstring> names;
    for (const DefaultService& row : WindowsDefaultServices())
        if (IsTemplate(TypeOf(row))) names.push_back(row.name);
    return names;
}

std::vector<std::wstring> SimulatedDrivers() {
    std::vector<std::wstring> names;
    for (const DriverChoice& d : kDrivers) names.emplace_back(d.name);
    return names;
}

}  // namespace varnicle::test
