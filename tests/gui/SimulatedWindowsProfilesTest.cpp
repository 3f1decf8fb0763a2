// Profiles on the simulated Windows machine: delayed automatic starts saved,
// applied, checked and undone; per-user instances matched across machines by
// their templates; a launch-protected service's refusal said in words; and
// on a manager set up as Wine, nothing of it.
#include "ProfileWindowFixture.h"
#include "platform/RightsTexts.h"
#include "platform/SystemErrors.h"
#include "profiles/AnsiblePlaybook.h"
#include "profiles/ApplyReport.h"
#include "profiles/UndoPoints.h"
#include "service/NTServiceControl.h"
#include "service/SvcCodes.h"
#include "support/SimulatedWindows.h"

#include <cstdlib>
#include <stdexcept>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct SimulatedWindowsProfiles : ProfileWindowFixture {
    void Load(SimulatedMachine machine) {
        LoadSimulatedWindows(api, machine);
        if (form.Handle()) Reload();
    }
    void SetUp() override {
        Load(SimulatedMachine::First);
        Open();
        Reload();
    }
    std::wstring Run(const std::wstring& name, ApplyKind kind, ApplyOutcome* outcome = nullptr) {
        const ApplyOutcome result = form.ApplyProfile(ProfilePath(name), RunMode::Window, kind);
        if (outcome) *outcome = result;
        return TakeReport(form);
    }
    FakeService& Service(const std::wstring& name) {
        FakeService* s = api.Find(name);
        if (!s) throw std::runtime_error("no service");
        return *s;
    }
    // The section of `name` in a profile's text.
    static std::wstring Section(const std::wstring& profile, const std::wstring& name) {
        const size_t at = profile.find(L"[" + name + L"]\r\n");
        if (at == std::wstring::npos) return {};
        const size_t end = profile.find(L"\r\n[", at + 1);
        return profile.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
    }
    void WriteProfile(const std::wstring& name, const std::wstring& sections) {
        WriteFileBytes(ProfilePath(name), ToProfileBytes(L"[Ruxel Profile Data 0.1.4]\r\n数量=9\r\n" + sections));
    }
    static bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }
};

// Automatic services of the first machine, delayed and not.
constexpr wchar_t kDelayedService[] = L"Schedule";
constexpr wchar_t kPromptService[] = L"Dhcp";

}  // namespace

TEST_F(SimulatedWindowsProfiles, SaveWritesTheDelayOfAutomaticStartsOnly) {
    SaveAs(L"first.ini");
    const std::wstring profile = ProfileText(L"first.ini");
    ASSERT_TRUE(Service(kDelayedService).delayedAutoStart);
    ASSERT_EQ(Service(kPromptService).startType, DWORD{SERVICE_AUTO_START});
    ASSERT_FALSE(Service(kPromptService).delayedAutoStart);
    EXPECT_TRUE(Has(Section(profile, kDelayedService), L"启动状态=自动  \r\n延迟启动=1")) << Section(profile, kDelayedService);
    EXPECT_TRUE(Has(Section(profile, kPromptService), L"延迟启动=0")) << Section(profile, kPromptService);
    // A manual or disabled start says nothing of a delay.
    for (const FakeService& s : api.services)
        if (s.startType != SERVICE_AUTO_START) {
            EXPECT_FALSE(Has(Section(profile, s.name), L"延迟启动")) << Section(profile, s.name);
        }
}

TEST_F(SimulatedWindowsProfiles, SavedOnOneMachineAppliedOnTheSecondThenTheCheckFindsNoDrift) {
    SaveAs(L"first.ini");
    const std::vector<std::wstring> delayedOnFirst = DelayedServices(SimulatedMachine::First);
    Load(SimulatedMachine::Second);
    ASSERT_NE(DelayedServices(SimulatedMachine::Second), delayedOnFirst) << "the machines differ in their delays";

    ApplyOutcome before;
    Run(L"first.ini", ApplyKind::Preview, &before);
    EXPECT_EQ(before.checkExitCode, 3) << "a differing delay is drift";

    ApplyOutcome applied;
    const std::wstring report = Run(L"first.ini", ApplyKind::Apply, &applied);
    EXPECT_EQ(applied.errors, 0) << testing::PrintToString(report);
    EXPECT_FALSE(Has(report, kNotOnMachineHeading)) << "instances are matched by their templates";
    for (const std::wstring& name : UserServiceTemplates()) {
        const std::wstring second = name + L"_" + InstanceSuffix(SimulatedMachine::Second);
        EXPECT_FALSE(Has(report.substr(report.find(L"无法建立: ")), api.Find(second)->description + L"\r\n"))
            << second << " reported missing";
    }
    // Every automatic, non-instance service now starts as on the first machine.
    for (const FakeService& s : api.services) {
        if (s.startType != SERVICE_AUTO_START || (s.serviceType & kUserServiceInstance)) continue;
        const bool delayedThere =
            std::find(delayedOnFirst.begin(), delayedOnFirst.end(), s.name) != delayedOnFirst.end();
        EXPECT_EQ(s.delayedAutoStart, delayedThere) << s.name;
    }

    ApplyOutcome check;
    const std::wstring checkReport = Run(L"first.ini", ApplyKind::Preview, &check);
    EXPECT_EQ(check.checkExitCode, 0) << testing::PrintToString(checkReport);
}

TEST_F(SimulatedWindowsProfiles, DelaysAreSetClearedReportedAndUndone) {
    const std::wstring setMe = kPromptService, clearMe = kDelayedService, manual = L"wuauserv";
    ASSERT_EQ(Service(manual).startType, DWORD{SERVICE_DEMAND_START});
    const auto section = [&](const std::wstring& name, const wchar_t* start, const wchar_t* delay) {
        return L"[" + name + L"]\r\n描述=" + Service(name).description + L"\r\n启动状态=" + start + L"\r\n延迟启动=" + delay +
               L"\r\n";
    };
    WriteProfile(L"delays.ini", section(setMe, L"自动  ", L"1") + section(clearMe, L"自动  ", L"0") +
                                    section(manual, L"自动  ", L"1"));
    ApplyOutcome outcome;
    const std::wstring report = Run(L"delays.ini", ApplyKind::Apply, &outcome);
    EXPECT_EQ(outcome.errors, 0) << testing::PrintToString(report);
    EXPECT_EQ(outcome.changes, 3) << testing::PrintToString(report);
    EXPECT_TRUE(Service(setMe).delayedAutoStart);
    EXPECT_FALSE(Service(clearMe).delayedAutoStart);
    EXPECT_EQ(Service(manual).startType, DWORD{SERVICE_AUTO_START});
    EXPECT_TRUE(Service(manual).delayedAutoStart);
    EXPECT_TRUE(Has(report, setMe + L" / Changed State - 自动   To 自动(延迟)")) << testing::PrintToString(report);
    EXPECT_TRUE(Has(report, clearMe + L" / Changed State - 自动(延迟) To 自动")) << testing::PrintToString(report);
    EXPECT_TRUE(Has(report, manual + L" / Changed State - 手动   To 自动(延迟)")) << testing::PrintToString(report);

    // Applied again: nothing differs.
    ApplyOutcome again;
    Run(L"delays.ini", ApplyKind::Preview, &again);
    EXPECT_EQ(again.checkExitCode, 0);

    // The undo point sets every delay and start type back.
    const ProfileListing points = ListUndoPoints(form.ProfileFolder());
    ASSERT_FALSE(points.names.empty());
    const std::wstring undoReport = Run(points.names.front(), ApplyKind::Apply);
    EXPECT_FALSE(Service(setMe).delayedAutoStart) << testing::PrintToString(undoReport);
    EXPECT_TRUE(Service(clearMe).delayedAutoStart);
    EXPECT_EQ(Service(manual).startType, DWORD{SERVICE_DEMAND_START});
    EXPECT_FALSE(Service(manual).delayedAutoStart);
}

// The manager refuses changes to a per-user instance (87): the template
// alone is changed, and this machine's instance takes its start type at the
// next logon, which its line says; nothing failed, and the check finds no
// drift in an instance that only waits for that logon.
TEST_F(SimulatedWindowsProfiles, AnInstanceOfAnotherMachineGoesToTheTemplateAndThisMachinesInstanceFollowsAtLogon) {
    const std::wstring templateName = L"CDPUserSvc";
    const std::wstring there = templateName + L"_" + InstanceSuffix(SimulatedMachine::First);
    const std::wstring here = templateName + L"_" + InstanceSuffix(SimulatedMachine::Second);
    Load(SimulatedMachine::Second);
    ASSERT_NE(Service(templateName).startType, DWORD{SERVICE_DISABLED});
    const DWORD instanceBefore = Service(here).startType;
    ASSERT_NE(instanceBefore, DWORD{SERVICE_DISABLED});
    // Only the instance of the other machine is in the profile.
    WriteProfile(L"instance.ini",
                 L"[" + there + L"]\r\n描述=" + Service(here).description + L"\r\n启动状态=禁用  \r\n");
    ApplyOutcome outcome;
    const std::wstring report = Run(L"instance.ini", ApplyKind::Apply, &outcome);
    EXPECT_EQ(Service(templateName).startType, DWORD{SERVICE_DISABLED});
    EXPECT_EQ(Service(here).startType, instanceBefore) << "never sent a change";
    EXPECT_EQ(outcome.exitCode, 0) << testing::PrintToString(report);
    EXPECT_TRUE(Has(report, templateName + L" / Changed State - ")) << testing::PrintToString(report);
    EXPECT_TRUE(Has(report, L"To 禁用 (本机实例 " + here + L" 下次登录时生效)")) << testing::PrintToString(report);
    EXPECT_FALSE(Has(report, kNotOnMachineHeading)) << testing::PrintToString(report);
    EXPECT_TRUE(Has(report, L"设置: 1\r\n")) << "one line for template and instance";
    EXPECT_TRUE(Has(report, L"错误: 0\r\n")) << testing::PrintToString(report);

    // The check compares the template: all the same now, the instance
    // waiting for the logon included.
    ApplyOutcome check;
    const std::wstring checked = Run(L"instance.ini", ApplyKind::Preview, &check);
    EXPECT_EQ(check.checkExitCode, 0) << testing::PrintToString(checked);
    EXPECT_TRUE(Has(checked, L"(本机实例 " + here + L" 下次登录时生效)")) << testing::PrintToString(checked);
}

// A profile saved where the services have other display names (another
// language or build) applies and compares by key name; each line names the
// profile's description beside this machine's.
TEST_F(SimulatedWindowsProfiles, AProfileFromAnotherLanguageAppliesAndComparesByKeyName) {
    const std::wstring spooler = L"Spooler";
    const std::wstring english = Service(spooler).displayName;
    Service(spooler).displayName = L"打印后台处理程序";
    Service(spooler).startType = SERVICE_DISABLED;
    Reload();
    SaveAs(L"zh-CN.ini");
    Service(spooler).displayName = english;
    Service(spooler).startType = SERVICE_DEMAND_START;
    Reload();

    ApplyOutcome before;
    const std::wstring preview = Run(L"zh-CN.ini", ApplyKind::Preview, &before);
    EXPECT_EQ(before.checkExitCode, 3) << testing::PrintToString(preview);
    EXPECT_TRUE(Has(preview, spooler + L" / Would Change State - 手动   To 禁用 (描述不同: 打印后台处理程序)"))
        << testing::PrintToString(preview);
    ApplyOutcome applied;
    const std::wstring report = Run(L"zh-CN.ini", ApplyKind::Apply, &applied);
    EXPECT_EQ(applied.exitCode, 0) << testing::PrintToString(report);
    EXPECT_EQ(Service(spooler).startType, DWORD{SERVICE_DISABLED});
    EXPECT_TRUE(Has(report, spooler + L" / Changed State - 手动   To 禁用 (描述不同: 打印后台处理程序)"))
        << testing::PrintToString(report);
    ApplyOutcome after;
    const std::wstring checked = Run(L"zh-CN.ini", ApplyKind::Preview, &after);
    EXPECT_EQ(after.checkExitCode, 0) << testing::PrintToString(checked);
    EXPECT_TRUE(Has(checked, spooler + L" / Matched Current State - 禁用   (描述不同: 打印后台处理程序)"))
        << testing::PrintToString(checked);
}

// A change refused for rights says whose refusal it is: the service's own
// security settings where the program runs as a member of Administrators
// (Windows refuses a few services even to administrators), else the rights
// it runs without.
TEST_F(SimulatedWindowsProfiles, AChangeRefusedForRightsSaysWhoseRefusalItIs) {
    Service(kPromptService).changeError = ERROR_ACCESS_DENIED;
    WriteProfile(L"refused.ini", L"[" + std::wstring(kPromptService) + L"]\r\n描述=" +
                                     Service(kPromptService).displayName + L"\r\n启动状态=禁用  \r\n");
    for (const bool administrator : {true, false}) {
        SCOPED_TRACE(administrator);
        environment.administrator = administrator;
        ApplyOutcome outcome;
        const std::wstring report = Run(L"refused.ini", ApplyKind::Apply, &outcome);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_TRUE(Has(report, std::wstring(kPromptService) + L" / " + SystemErrorLine(ERROR_ACCESS_DENIED) + L" " +
                                    AccessDeniedLine(administrator) + L"\r\n"))
            << testing::PrintToString(report);
        EXPECT_NE(Service(kPromptService).startType, DWORD{SERVICE_DISABLED});
    }
}

namespace {

// What a standard user may do to a service of a default Windows: read it.
constexpr DWORD kReadRights = SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | SERVICE_ENUMERATE_DEPENDENTS |
                              SERVICE_INTERROGATE | SERVICE_USER_DEFINED_CONTROL | READ_CONTROL;

// Manual services of the machine, own or shared processes, from the end of
// the manager's list (far past the rows whose refusals end the read's
// asking for the right to change): `count` of them.
std::vector<std::wstring> ManualServicesFromTheEnd(const FakeScmApi& api, size_t count) {
    std::vector<std::wstring> names;
    for (auto s = api.services.rbegin(); s != api.services.rend() && names.size() < count; ++s)
        if ((s->serviceType == SERVICE_WIN32_OWN_PROCESS || s->serviceType == SERVICE_WIN32_SHARE_PROCESS) &&
            s->startType == SERVICE_DEMAND_START && s->errorControl != SERVICE_ERROR_CRITICAL)
            names.push_back(s->name);
    return names;
}

}  // namespace

// A standard user whose rights on the machine's services are the usual
// ones (read only), given the right to change three of them: a script's
// apply of a profile that disables those three and one more changes the
// three; the fourth is refused on its line, worded as the rights this
// program runs without; 1. The manager decides, not the token.
TEST_F(SimulatedWindowsProfiles, AUserGivenTheRightOnSomeServicesChangesThemAndEachRefusalIsOnItsLine) {
    for (FakeService& s : api.services) s.granted = kReadRights;
    const std::vector<std::wstring> names = ManualServicesFromTheEnd(api, 4);
    ASSERT_EQ(names.size(), 4u);
    std::wstring sections;
    for (const std::wstring& name : names) {
        sections += L"[" + name + L"]\r\n描述=" + Service(name).displayName + L"\r\n启动状态=禁用  \r\n";
        if (name != names.back()) Service(name).granted = kReadRights | SERVICE_CHANGE_CONFIG;
    }
    WriteProfile(L"some.ini", sections);
    environment.administrator = false;
    const ApplyOutcome outcome = form.ApplyProfile(ProfilePath(L"some.ini"), RunMode::CommandLine);
    const std::wstring report = TakeReport(form);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(prompter.shown.empty()) << "no advice to run as administrator: the rights were there for three";
    for (const std::wstring& name : names) {
        SCOPED_TRACE(testing::PrintToString(name));
        const bool refused = name == names.back();
        EXPECT_EQ(Service(name).startType, refused ? DWORD{SERVICE_DEMAND_START} : DWORD{SERVICE_DISABLED});
        EXPECT_EQ(Has(report, name + L" / " + SystemErrorLine(ERROR_ACCESS_DENIED) + L" " + kNeedsAdministratorLine +
                                  L"\r\n"),
                  refused)
            << testing::PrintToString(report);
        EXPECT_EQ(Has(report, name + L" / Changed State - 手动   To 禁用"), !refused) << testing::PrintToString(report);
    }
    EXPECT_FALSE(ListUndoPoints(ProfilePath(L"")).names.empty()) << "an undo point for the three";
}

// The same user refused every change of the profile: nothing is changed,
// no undo point saved, no report; the box says what is needed and how to
// run it; 1.
TEST_F(SimulatedWindowsProfiles, AUserRefusedEveryChangeChangesNothing) {
    for (FakeService& s : api.services) s.granted = kReadRights;
    const std::vector<std::wstring> names = ManualServicesFromTheEnd(api, 3);
    ASSERT_EQ(names.size(), 3u);
    std::wstring sections;
    for (const std::wstring& name : names)
        sections += L"[" + name + L"]\r\n描述=" + Service(name).displayName + L"\r\n启动状态=禁用  \r\n";
    WriteProfile(L"none.ini", sections);
    environment.administrator = false;
    api.calls.clear();
    const ApplyOutcome outcome = form.ApplyProfile(ProfilePath(L"none.ini"), RunMode::CommandLine);
    EXPECT_TRUE(TakeReport(form).empty());
    EXPECT_EQ(outcome.exitCode, 1);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, kLoadNeedsAdministratorText);
    EXPECT_EQ(api.CallCount("ChangeServiceConfig"), 0);
    for (const std::wstring& name : names) EXPECT_EQ(Service(name).startType, DWORD{SERVICE_DEMAND_START}) << name.c_str();
    EXPECT_TRUE(ListUndoPoints(ProfilePath(L"")).names.empty());
}

TEST_F(SimulatedWindowsProfiles, AProtectedServiceIsSaidSoAndTheApplyGoesOn) {
    ASSERT_NE(Service(kProtectedService).startType, DWORD{SERVICE_DEMAND_START});
    WriteProfile(L"protected.ini", L"[" + std::wstring(kProtectedService) + L"]\r\n描述=" +
                                       Service(kProtectedService).description + L"\r\n启动状态=手动  \r\n[" +
                                       kPromptService + L"]\r\n描述=" + Service(kPromptService).description +
                                       L"\r\n启动状态=手动  \r\n");
    ApplyOutcome outcome;
    const std::wstring report = Run(L"protected.ini", ApplyKind::Apply, &outcome);
    EXPECT_TRUE(Has(report, std::wstring(kProtectedService) + L" / 受保护的服务, 不能更改\r\n"))
        << testing::PrintToString(report);
    EXPECT_FALSE(Has(report, SystemErrorText(ERROR_ACCESS_DENIED)));
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_EQ(Service(kPromptService).startType, DWORD{SERVICE_DEMAND_START}) << "the apply went on";
}

// The same machine as Wine would answer for it: the levels answer 124.
TEST_F(SimulatedWindowsProfiles, OnAManagerWithoutTheLevelsNothingOfItHappens) {
    SaveAs(L"first.ini");
    api.newerLevels = false;
    const int askedBeforeSave = api.LevelQueries(kDelayedAutoStartLevel);
    // A save reads the services on such a manager itself.
    SaveAs(L"wine.ini");
    const std::wstring wine = ProfileText(L"wine.ini");
    EXPECT_FALSE(Has(wine, L"延迟启动")) << "no line where the delay is not known";
    EXPECT_EQ(api.LevelQueries(kDelayedAutoStartLevel) - askedBeforeSave, 1) << "one question, not one a row";

    // A profile that says the delays: one question in the whole run, none changed.
    Load(SimulatedMachine::Second);
    api.newerLevels = false;
    const std::vector<std::wstring> delayedBefore = DelayedServices(SimulatedMachine::Second);
    const int asked = api.LevelQueries(kDelayedAutoStartLevel);
    ApplyOutcome outcome;
    const std::wstring report = Run(L"first.ini", ApplyKind::Apply, &outcome);
    // One question for each reading of the table (before the apply and after
    // it) and one of the apply's own: a few in the run, not one a row.
    EXPECT_LE(api.LevelQueries(kDelayedAutoStartLevel) - asked, 3) << "not one question a row";
    EXPECT_FALSE(Has(report, L"(延迟)")) << testing::PrintToString(report);
    std::vector<std::wstring> delayedAfter;
    for (const FakeService& s : api.services)
        if (s.delayedAutoStart) delayedAfter.push_back(s.name);
    EXPECT_EQ(delayedAfter, delayedBefore);
}

TEST_F(SimulatedWindowsProfiles, ThePlaybookSaysDelayedAndExportsInstancesThroughTheirTemplates) {
    SaveAs(L"machine.ini");
    ASSERT_EQ(form.ExportProfile(ProfilePath(L"machine.ini"), RunMode::CommandLine), ExportOutcome::Written);
    const std::string bytes = ReadFileBytes(ProfilePath(L"machine.yml"));
    std::wstring playbook(bytes.size(), L'\0');
    playbook.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                                            playbook.data(), static_cast<int>(playbook.size()))));
    EXPECT_TRUE(Has(playbook, L"name: \"" + std::wstring(kDelayedService) + L"\"\n        start_mode: delayed"))
        << playbook.substr(0, 2000);
    const std::wstring instance = L"CDPUserSvc_" + InstanceSuffix(SimulatedMachine::First);
    EXPECT_TRUE(Has(playbook, L"#   \"" + instance + L"\" -> \"CDPUserSvc\""));
    EXPECT_FALSE(Has(playbook, L"name: \"" + instance + L"\""));
    EXPECT_TRUE(Has(playbook, L"# 触发启动"));
    // The judge (tests/e2e) takes the files from here when asked to.
    if (const char* out = std::getenv("VARNICLE_PLAYBOOK_OUT"); out && *out) {
        const std::filesystem::path folder(out);
        std::filesystem::copy_file(ProfilePath(L"machine.ini"), folder / "machine.ini",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(ProfilePath(L"machine.yml"), folder / "machine.yml",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}
