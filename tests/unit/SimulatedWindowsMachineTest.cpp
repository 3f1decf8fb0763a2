// The simulated Windows machine in the fake manager: what it is loaded
// with, and the newer configuration levels answered as Windows documents
// them (sizing included), or with 124 as Wine answers them.
#include "service/ConfigLevels.h"
#include "service/NTServiceControl.h"
#include "support/FakeScmApi.h"
#include "support/SimulatedWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts from a freshly loaded
// fake and may change services without affecting the others.
struct SimulatedWindowsMachine : ::testing::Test {
    FakeScmApi api;
    SC_HANDLE manager = nullptr;

    void SetUp() override {
        LoadSimulatedWindows(api);
        manager = api.OpenSCManager(SC_MANAGER_CONNECT);
    }
    // The manager's own handle goes first, so the count that follows must be 0. A test that
    // forgets to close a service handle passes its own checks and then fails here.
    void TearDown() override {
        api.CloseServiceHandle(manager);
        EXPECT_EQ(api.OpenHandles(), 0);
    }
    // The default access covers reading and changing a configuration; a test that starts or stops
    // a service has to ask for that right itself. The caller owns the handle and closes it. A
    // failed open is reported but does not end the test, so the null handle still comes back.
    SC_HANDLE Open(const std::wstring& name, DWORD access = SERVICE_QUERY_CONFIG | SERVICE_CHANGE_CONFIG) {
        SC_HANDLE service = api.OpenService(manager, name.c_str(), access);
        EXPECT_NE(service, nullptr) << name.c_str();
        return service;
    }
    // The level's record as the platform lays it out, asked the documented
    // way: a sizing query, then one with the bytes it said.
    std::vector<BYTE> Query(const std::wstring& name, DWORD level) {
        SC_HANDLE service = Open(name);
        DWORD needed = 0;
        EXPECT_FALSE(api.QueryServiceConfig2(service, level, nullptr, 0, &needed));
        EXPECT_EQ(api.LastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        // The filler makes bytes that the level leaves unwritten show up as 0xCD rather than pass
        // for zeros.
        std::vector<BYTE> buffer(needed, 0xCD);
        EXPECT_TRUE(api.QueryServiceConfig2(service, level, buffer.data(), needed, &needed));
        api.CloseServiceHandle(service);
        // The vector leaves by move or elision, so its heap block stays the same and pointers
        // inside the record, such as pTriggers, still point into it. In a copy of the vector they
        // would point at the old block.
        return buffer;
    }
    // Reads the fake's own record instead of asking through the API, so a test can see what a call
    // really changed. An unknown name throws, as there is nothing to refer to, and GoogleTest
    // reports that as a failure.
    const FakeService& Service(const std::wstring& name) {
        const FakeService* s = api.Find(name);
        if (!s) throw std::runtime_error("no such service");
        return *s;
    }
};

bool Contains(const std::vector<std::wstring>& names, const std::wstring& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

TEST_F(SimulatedWindowsMachine, HoldsTheDocumentedServicesTheirInstancesAndDrivers) {
    ASSERT_EQ(WindowsDefaultServices().size(), 205u);
    const std::vector<std::wstring> templates = UserServiceTemplates();
    ASSERT_EQ(templates.size(), 24u);
    // The 205 already include the 24 templates; only their 24 instances and the drivers come on
    // top.
    EXPECT_EQ(api.services.size(), 205u + 24u + SimulatedDrivers().size());
    for (const std::wstring& name : templates) {
        const FakeService& t = Service(name);
        const FakeService& instance = Service(name + L"_18f113");
        EXPECT_TRUE(t.serviceType == kUserShareTemplate || t.serviceType == kUserOwnTemplate) << name.c_str();
        // An instance's type is its template's plus one flag: in Windows' codes 0x50 becomes 0xD0
        // and 0x60 becomes 0xE0.
        EXPECT_EQ(instance.serviceType, t.serviceType | kUserServiceInstance) << name.c_str();
        EXPECT_EQ(instance.displayName, t.displayName + L"_18f113");
        EXPECT_EQ(instance.startType, t.startType) << name.c_str();
        EXPECT_EQ(t.state, static_cast<DWORD>(SERVICE_STOPPED)) << name.c_str();
    }
    EXPECT_EQ(Service(L"CredentialEnrollmentManagerUserSvc").serviceType, kUserOwnTemplate);

    const std::vector<std::wstring> delayed = DelayedServices(SimulatedMachine::First);
    // The list may also name services that do not start automatically, so the start type is
    // checked before counting.
    const auto delayedAutomatic = std::count_if(delayed.begin(), delayed.end(), [&](const std::wstring& name) {
        return Service(name).startType == SERVICE_AUTO_START;
    });
    EXPECT_GE(delayedAutomatic, 20);
    for (const wchar_t* name : {L"cbdhsvc", L"OneSyncSvc", L"cbdhsvc_18f113"}) EXPECT_TRUE(Contains(delayed, name));
    EXPECT_FALSE(Contains(delayed, L"CDPUserSvc"));  // documented as not delayed

    const std::vector<std::wstring> triggered = TriggerStartServices(SimulatedMachine::First);
    EXPECT_GE(triggered.size(), 30u);
    for (const wchar_t* name : {L"W32Time", L"UserManager"}) EXPECT_TRUE(Contains(triggered, name));

    EXPECT_EQ(Service(kProtectedService).launchProtected, static_cast<DWORD>(SERVICE_LAUNCH_PROTECTED_ANTIMALWARE_LIGHT));

    // Drivers of both kinds, started at boot, by the system and on demand.
    std::vector<std::pair<DWORD, DWORD>> drivers;
    for (const std::wstring& name : SimulatedDrivers()) drivers.emplace_back(Service(name).serviceType, Service(name).startType);
    // Type and start are matched as a pair, so a kernel driver started at boot cannot stand in for
    // a file system one. Each of the five pairs must occur at least once.
    for (const auto& kind : std::vector<std::pair<DWORD, DWORD>>{
             {SERVICE_KERNEL_DRIVER, SERVICE_BOOT_START},
             {SERVICE_KERNEL_DRIVER, SERVICE_SYSTEM_START},
             {SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START},
             {SERVICE_FILE_SYSTEM_DRIVER, SERVICE_BOOT_START},
             {SERVICE_FILE_SYSTEM_DRIVER, SERVICE_SYSTEM_START}})
        EXPECT_NE(std::find(drivers.begin(), drivers.end(), kind), drivers.end()) << kind.first << " " << kind.second;
}

TEST_F(SimulatedWindowsMachine, SecondMachineDiffersInSuffixAndSomeFlagsOnly) {
    FakeScmApi second;
    LoadSimulatedWindows(second, SimulatedMachine::Second);
    EXPECT_EQ(InstanceSuffix(SimulatedMachine::Second), L"484da");
    // Has to stop the test on failure, because the loop below uses one index for both lists and
    // relies on the same length and order.
    ASSERT_EQ(second.services.size(), api.services.size());
    EXPECT_NE(second.Find(L"OneSyncSvc_484da"), nullptr);
    EXPECT_EQ(second.Find(L"OneSyncSvc_18f113"), nullptr);
    EXPECT_NE(DelayedServices(SimulatedMachine::First), DelayedServices(SimulatedMachine::Second));
    EXPECT_NE(TriggerStartServices(SimulatedMachine::First), TriggerStartServices(SimulatedMachine::Second));
    // Start types and everything else match, service by service.
    for (size_t i = 0; i < api.services.size(); ++i) {
        const FakeService& a = api.services[i];
        const FakeService& b = second.services[i];
        // Instances are left out since their names carry the machine's suffix: OneSyncSvc_18f113
        // here is OneSyncSvc_484da there.
        if (a.serviceType & kUserServiceInstance) continue;
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.startType, b.startType) << a.name.c_str();
        EXPECT_EQ(a.serviceType, b.serviceType) << a.name.c_str();
    }
}

TEST_F(SimulatedWindowsMachine, DelayedStartLevelAnswersTheFlag) {
    for (const auto& [name, delayed] : std::vector<std::pair<std::wstring, BOOL>>{
             {L"OneSyncSvc", TRUE}, {L"MapsBroker", TRUE}, {L"BFE", FALSE}, {L"BITS", FALSE}}) {
        const std::vector<BYTE> record = Query(name, kDelayedAutoStartLevel);
        // The record is a fixed structure with nothing behind it. The size is asserted before the
        // bytes are read as that structure.
        ASSERT_EQ(record.size(), sizeof(DelayedAutoStartInfo));
        EXPECT_EQ(reinterpret_cast<const DelayedAutoStartInfo*>(record.data())->fDelayedAutostart, delayed)
            << name.c_str();
    }
}

TEST_F(SimulatedWindowsMachine, TriggerLevelListsTheTriggersInsideTheBuffer) {
    // The vector must outlive info, which points into it.
    std::vector<BYTE> record = Query(L"W32Time", kTriggerLevel);
    const auto* info = reinterpret_cast<const TriggerInfo*>(record.data());
    ASSERT_EQ(info->cTriggers, 2u);
    const BYTE* end = record.data() + record.size();
    ASSERT_GE(reinterpret_cast<const BYTE*>(info->pTriggers), record.data());
    // Both bounds are asserted before an entry is read, as a stray pointer would make the reads
    // below run outside the buffer. pTriggers + 2 is the end of the second entry, which may
    // coincide with the buffer's end.
    ASSERT_LE(reinterpret_cast<const BYTE*>(info->pTriggers + 2), end);
    EXPECT_EQ(info->pTriggers[0].dwTriggerType, static_cast<DWORD>(SERVICE_TRIGGER_TYPE_DOMAIN_JOIN));
    EXPECT_EQ(info->pTriggers[0].dwAction, kTriggerStartsService);
    EXPECT_EQ(info->pTriggers[1].dwAction, kTriggerStopsService);
    EXPECT_LE(reinterpret_cast<const BYTE*>(info->pTriggers[1].pTriggerSubtype + 1), end);

    // No triggers: the record alone, a count of 0 and no array.
    record = Query(L"BFE", kTriggerLevel);
    // The assignment has replaced the buffer that info pointed into, so the new record is cast
    // afresh from here on.
    ASSERT_EQ(record.size(), sizeof(TriggerInfo));
    EXPECT_EQ(reinterpret_cast<const TriggerInfo*>(record.data())->cTriggers, 0u);
    EXPECT_EQ(reinterpret_cast<const TriggerInfo*>(record.data())->pTriggers, nullptr);
}

TEST_F(SimulatedWindowsMachine, ABufferTooSmallGetsTheBytesNeededAndNothingWritten) {
    SC_HANDLE service = Open(L"W32Time");
    // Room for the leading structure but not for the triggers, so an answer that began writing
    // before it checked the size would be caught.
    std::vector<BYTE> buffer(sizeof(TriggerInfo) + 10, 0xCD);
    DWORD needed = 0;
    EXPECT_FALSE(api.QueryServiceConfig2(service, kTriggerLevel, buffer.data(), static_cast<DWORD>(buffer.size()), &needed));
    EXPECT_EQ(api.LastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // Two triggers, each with its subtype GUID, follow the leading structure. With Windows' 64-bit
    // layouts that is 24 + 2 * (32 + 16) = 120 bytes, against the 34 offered.
    EXPECT_EQ(needed, sizeof(TriggerInfo) + 2 * (sizeof(ServiceTrigger) + sizeof(GUID)));
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](BYTE b) { return b == 0xCD; }));
    api.CloseServiceHandle(service);
}

TEST_F(SimulatedWindowsMachine, LaunchProtectedLevelAndTheRefusalOfEveryChange) {
    // The vector from Query is a temporary that lives until the comparison is done; a pointer into
    // it must not be kept for a later statement.
    EXPECT_EQ(reinterpret_cast<const LaunchProtectedInfo*>(Query(kProtectedService, kLaunchProtectedLevel).data())
                  ->dwLaunchProtected,
              static_cast<DWORD>(SERVICE_LAUNCH_PROTECTED_ANTIMALWARE_LIGHT));
    EXPECT_EQ(reinterpret_cast<const LaunchProtectedInfo*>(Query(L"BFE", kLaunchProtectedLevel).data())->dwLaunchProtected,
              0u);

    // Opened with every right, so the refusals below come from the protection and not from missing
    // access.
    SC_HANDLE service = Open(kProtectedService, SERVICE_ALL_ACCESS);
    DelayedAutoStartInfo delay{TRUE};
    SERVICE_STATUS status{};
    // A braced list is evaluated from left to right, so the four calls run in the order written,
    // and the last error checked afterwards is that of DeleteService.
    const std::vector<std::pair<const char*, BOOL>> refusals{
        {"ChangeServiceConfig", api.ChangeServiceConfig(service, SERVICE_NO_CHANGE, SERVICE_DISABLED, SERVICE_NO_CHANGE, nullptr)},
        {"ChangeServiceConfig2", api.ChangeServiceConfig2(service, kDelayedAutoStartLevel, &delay)},
        {"ControlService", api.ControlService(service, SERVICE_CONTROL_STOP, &status)},
        {"DeleteService", api.DeleteService(service)},
    };
    for (const auto& [call, result] : refusals) EXPECT_FALSE(result) << call;
    EXPECT_EQ(api.LastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    api.CloseServiceHandle(service);
    // Looking the service up also shows that it was not deleted, since a missing name would throw.
    const FakeService& s = Service(kProtectedService);
    EXPECT_EQ(s.startType, static_cast<DWORD>(SERVICE_AUTO_START));
    EXPECT_FALSE(s.delayedAutoStart);
    EXPECT_EQ(s.state, static_cast<DWORD>(SERVICE_RUNNING));
}

TEST_F(SimulatedWindowsMachine, DelayIsSetAndClearedThroughTheLevel) {
    SC_HANDLE service = Open(L"BFE");
    DelayedAutoStartInfo delay{TRUE};
    EXPECT_TRUE(api.ChangeServiceConfig2(service, kDelayedAutoStartLevel, &delay));
    EXPECT_TRUE(Service(L"BFE").delayedAutoStart);
    delay.fDelayedAutostart = FALSE;
    EXPECT_TRUE(api.ChangeServiceConfig2(service, kDelayedAutoStartLevel, &delay));
    EXPECT_FALSE(Service(L"BFE").delayedAutoStart);
    api.CloseServiceHandle(service);
}

TEST_F(SimulatedWindowsMachine, NobodyStartsATemplateItsInstanceStarts) {
    SC_HANDLE userTemplate = Open(L"BcastDVRUserService", SERVICE_START);
    SC_HANDLE instance = Open(L"BcastDVRUserService_18f113", SERVICE_START);
    EXPECT_FALSE(api.StartService(userTemplate));
    EXPECT_EQ(api.LastError(), FakeScmApi::kTemplateStartError);
    EXPECT_TRUE(api.StartService(instance));
    api.CloseServiceHandle(instance);
    api.CloseServiceHandle(userTemplate);
}

// The same machine seen through a manager that knows none of the newer
// levels (Wine, old Windows): each answers 124, asked or changed, while
// the description is still there.
TEST_F(SimulatedWindowsMachine, SetUpAsWineEveryNewerLevelAnswers124) {
    // Switched off after loading, so the services keep their flags and only the answers about them
    // change.
    api.newerLevels = false;
    SC_HANDLE service = Open(L"OneSyncSvc");
    DWORD needed = 0;
    // Large enough that a refusal of the filled-in query cannot be put down to its size.
    BYTE buffer[512];
    for (const DWORD level : {kDelayedAutoStartLevel, kTriggerLevel, kLaunchProtectedLevel}) {
        EXPECT_FALSE(api.QueryServiceConfig2(service, level, nullptr, 0, &needed)) << level;
        EXPECT_EQ(api.LastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL)) << level;
        EXPECT_FALSE(api.QueryServiceConfig2(service, level, buffer, sizeof(buffer), &needed)) << level;
        EXPECT_EQ(api.LastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL)) << level;
    }
    // Asks to clear a delay that is set; were the change let through despite the error, the flag
    // checked below would show it. Asking for TRUE would hide that.
    DelayedAutoStartInfo delay{FALSE};
    EXPECT_FALSE(api.ChangeServiceConfig2(service, kDelayedAutoStartLevel, &delay));
    EXPECT_EQ(api.LastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
    EXPECT_TRUE(Service(L"OneSyncSvc").delayedAutoStart);
    EXPECT_TRUE(api.QueryServiceConfig2(service, SERVICE_CONFIG_DESCRIPTION, buffer, sizeof(buffer), &needed));
    api.CloseServiceHandle(service);
}

// What services need one another, as Windows configures them: the manager
// lists a service's dependents, directly or not, the deepest first (each
// before whatever it needs), and refuses to stop a service while one of
// them runs (1051).
TEST_F(SimulatedWindowsMachine, DependentsComeDeepestFirstAndKeepWhatTheyNeedRunning) {
    NTServiceControl control(api);
    const auto names = [](const std::vector<Dependent>& dependents) {
        std::vector<std::wstring> list;
        for (const Dependent& d : dependents) list.push_back(d.name);
        return list;
    };
    // netprofm needs nsi too, but is stopped; NlaSvc needs Dhcp as well.
    EXPECT_EQ(names(control.ActiveDependents(L"nsi")),
              (std::vector<std::wstring>{L"NlaSvc", L"Dhcp", L"Dnscache", L"iphlpsvc", L"Wcmsvc"}));
    EXPECT_EQ(names(control.ActiveDependents(L"EventSystem")), std::vector<std::wstring>{L"SENS"});
    EXPECT_EQ(control.DependenciesOf(L"COMSysApp").needs.size(), 3u);
    // Deepest first over the whole machine: RpcSs's many dependents.
    const std::vector<std::wstring> rpc = names(control.ActiveDependents(L"RpcSs"));
    // Guards the loop below, which would pass without checking anything on an empty list.
    ASSERT_GT(rpc.size(), 10u);
    for (size_t i = 0; i < rpc.size(); ++i)
        for (const std::wstring& needed : Service(rpc[i]).dependencies) {
            // Service names are compared without regard to case, as a dependency may be spelled
            // differently from the service's own name.
            const auto at = std::find_if(rpc.begin(), rpc.end(),
                                         [&](const std::wstring& n) { return _wcsicmp(n.c_str(), needed.c_str()) == 0; });
            // A needed service may be absent from the list, as RpcSs itself is; only those in it
            // have a place to compare. NlaSvc at 0 and Dhcp at 1, for example, would be in order.
            if (at != rpc.end()) {
                EXPECT_GT(at - rpc.begin(), static_cast<std::ptrdiff_t>(i)) << rpc[i] << " needs " << needed;
            }
        }

    EXPECT_EQ(control.StopSvc(L"nsi"), ERROR_DEPENDENT_SERVICES_RUNNING);
    EXPECT_EQ(Service(L"nsi").state, DWORD{SERVICE_RUNNING});
    // The names are copied before the first stop, so the list does not shrink while it is walked.
    // Its order makes every stop succeed: NlaSvc goes before Dhcp, which would be refused while
    // NlaSvc still ran.
    for (const std::wstring& dependent : names(control.ActiveDependents(L"nsi")))
        EXPECT_EQ(control.StopSvc(dependent), 0) << dependent;
    // Succeeds although netprofm also needs nsi, because a stopped dependent does not stand in the
    // way.
    EXPECT_EQ(control.StopSvc(L"nsi"), 0);
    EXPECT_EQ(Service(L"nsi").state, DWORD{SERVICE_STOPPED});
}
