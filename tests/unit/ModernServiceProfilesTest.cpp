// The pieces a profile needs of newer Windows: the delay read with the
// services (once where the platform does not keep it) and set through the
// manager's port, launch protection, per-user instances told by their names, the delay line's
// values, and the playbook's "delayed" and instances.
#include "profiles/AnsiblePlaybook.h"
#include "profiles/StartTypeTable.h"
#include "profiles/UserServices.h"
#include "service/DelayedStarts.h"
#include "service/LaunchProtection.h"
#include "service/NTServiceControl.h"
#include "support/CollectingRowSink.h"
#include "support/SimulatedWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

using namespace varnicle;
using namespace varnicle::test;

namespace {

// The delay each service's record carries after one reading of the machine,
// in the order of the fake's services.
std::vector<std::optional<bool>> DelaysOfAReading(FakeScmApi& api) {
    // The returned delays line up with api.services, index for index, so a caller can compare
    // delays[i] with api.services[i]. They are gathered by name first, which makes the order of
    // the records in the sink irrelevant.
    NTServiceControl control(api);
    CollectingRecordSink sink;
    EXPECT_TRUE(control.FillSvcLists(sink, 0, kAllServiceTypes, kAllStates));
    std::map<std::wstring, std::optional<bool>> byName;
    for (const ServiceRecord& record : sink.records) byName[record.name] = record.delayed;
    std::vector<std::optional<bool>> delays;
    // A service the reading did not report gets a fresh map entry, which is an empty optional, so
    // it counts as "not known" rather than as "not delayed".
    for (const FakeService& s : api.services) delays.push_back(byName[s.name]);
    return delays;
}

// SERVICE_WIN32 is the mask 0x30, own process (0x10) or shared process (0x20), and either bit is
// enough. A kernel driver, 0x01, gives 0 and is no Win32 service.
bool IsWin32(const FakeService& s) { return (s.serviceType & SERVICE_WIN32) != 0; }

}  // namespace

TEST(SimulatedWindowsDelayedStarts, TheAutomaticStartsDelaysAreReadAsTheManagerKeepsThem) {
    FakeScmApi api;
    LoadSimulatedWindows(api);
    const auto delays = DelaysOfAReading(api);
    const std::vector<std::wstring> delayed = DelayedServices(SimulatedMachine::First);
    // Counts the services that should each cost one question, for comparison with the fake's own
    // tally after the loop.
    int automatic = 0;
    for (size_t i = 0; i < api.services.size(); ++i) {
        const FakeService& s = api.services[i];
        // Drivers can start automatically too, so the start type alone does not decide: both
        // conditions must hold before a delay is expected.
        if (s.startType != SERVICE_AUTO_START || !IsWin32(s)) {
            EXPECT_FALSE(delays[i].has_value()) << s.name << ": only automatic starts are asked about";
            continue;
        }
        ++automatic;
        // Ends the test on an empty value, because the next line dereferences it.
        ASSERT_TRUE(delays[i].has_value()) << s.name;
        // The expected value is membership in the simulated machine's list, so an automatic start
        // missing from that list must read as a known false, not as unknown.
        EXPECT_EQ(*delays[i], std::find(delayed.begin(), delayed.end(), s.name) != delayed.end()) << s.name;
    }
    // Equality catches both a repeated question and one asked about a service that cannot have a
    // delay.
    EXPECT_EQ(api.LevelQueries(kDelayedAutoStartLevel), automatic);
    EXPECT_EQ(api.OpenHandles(), 0);
}

TEST(SimulatedWindowsDelayedStarts, WhereThePlatformDoesNotKeepTheDelayOneQuestionAndNothingKnown) {
    FakeScmApi api;
    LoadSimulatedWindows(api);
    // Has to be set before the reading, since it changes how the fake answers the queries made
    // there.
    api.newerLevels = false;  // as Wine answers
    const auto delays = DelaysOfAReading(api);
    EXPECT_TRUE(std::none_of(delays.begin(), delays.end(), [](const auto& d) { return d.has_value(); }));
    // The first refusal settles the matter for the whole reading, however many automatic starts
    // follow. The count is checked before the calls below, so it covers the reading alone.
    EXPECT_EQ(api.LevelQueries(kDelayedAutoStartLevel), 1);
    EXPECT_EQ(SetDelayedStart(api, L"Schedule", false), ERROR_INVALID_LEVEL);
    // The same service is found protected in the next test. Where the level is not kept, the
    // answer falls back to false instead of an error.
    EXPECT_FALSE(IsLaunchProtected(api, kProtectedService));
    EXPECT_EQ(api.OpenHandles(), 0);
}

TEST(SimulatedWindowsDelayedStarts, SetAndClearedThroughTheLevelAndRefusedToAProtectedService) {
    FakeScmApi api;
    LoadSimulatedWindows(api);
    EXPECT_EQ(SetDelayedStart(api, L"Dhcp", true), 0);
    // The flag is looked up in the fake's own service, so a return of 0 without any effect would
    // not pass.
    EXPECT_TRUE(api.Find(L"Dhcp")->delayedAutoStart);
    EXPECT_EQ(SetDelayedStart(api, L"Dhcp", false), 0);
    EXPECT_FALSE(api.Find(L"Dhcp")->delayedAutoStart);
    EXPECT_EQ(SetDelayedStart(api, kProtectedService, true), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(IsLaunchProtected(api, kProtectedService));
    EXPECT_FALSE(IsLaunchProtected(api, L"Dhcp"));
    // False covers a missing service as well as an unprotected one. A caller who must tell them
    // apart needs an error code, such as the one SetDelayedStart returns below.
    EXPECT_FALSE(IsLaunchProtected(api, L"NoSuchService"));
    EXPECT_EQ(SetDelayedStart(api, L"NoSuchService", true), ERROR_SERVICE_DOES_NOT_EXIST);
    EXPECT_EQ(api.OpenHandles(), 0);
}

TEST(ModernServiceProfiles, DelayLineValues) {
    // Blanks around the value are ignored, but the rest must be exactly 1 or 0. "10" begins with a
    // valid digit and is still no value, so the line is not read by its first character.
    const struct {
        const wchar_t* stored;
        std::optional<bool> delayed;
    } cases[] = {{L"1", true}, {L" 1  ", true}, {L"0", false}, {L"", std::nullopt},
                 {L"yes", std::nullopt}, {L"2", std::nullopt}, {L"10", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(DelayedStartFromProfile(c.stored), c.delayed) << c.stored;
    // The stored start type carries trailing blanks, which go before the suffix is joined on. Only
    // a known true adds the suffix: false and unknown both give the plain text.
    EXPECT_EQ(StartTypeWithDelay(L"自动  ", true), L"自动(延迟)");
    EXPECT_EQ(StartTypeWithDelay(L"自动  ", false), L"自动");
    EXPECT_EQ(StartTypeWithDelay(L"手动  ", std::nullopt), L"手动");
}

TEST(ModernServiceProfiles, InstancesAreToldByTheirTemplatesNames) {
    // The split is at the last underscore, so "A_b_ABCDEF" gives "A_b". What follows must be
    // hexadecimal digits in either case, and a single one is too few; "12g4" fails on its g, and
    // "_1234" has no template name before the underscore.
    const struct {
        const wchar_t* name;
        const wchar_t* templateName;  // null: no instance's shape
    } shapes[] = {{L"CDPUserSvc_18f113", L"CDPUserSvc"}, {L"BcastDVRUserService_484da", L"BcastDVRUserService"},
                  {L"A_b_ABCDEF", L"A_b"},              {L"Svc_1", nullptr},
                  {L"Svc_12g4", nullptr},               {L"_1234", nullptr},
                  {L"Svc", nullptr},                    {L"Svc_", nullptr}};
    for (const auto& s : shapes) {
        const auto got = InstanceTemplateName(s.name);
        EXPECT_EQ(got.has_value(), s.templateName != nullptr) << s.name;
        if (got && s.templateName) {
            EXPECT_EQ(*got, s.templateName);
        }
    }
    // Shape is not enough here: a name counts as an instance only if its template is among the
    // machine's names. CDPUserSvc_18f113 is not in this list, yet it resolves because CDPUserSvc
    // is.
    const UserServiceNames machine({L"CDPUserSvc", L"cdpusersvc_484da", L"Fax_1234", L"Other"});
    EXPECT_EQ(machine.TemplateOf(L"CDPUserSvc_18f113"), std::optional<std::wstring>(L"CDPUserSvc"));
    EXPECT_EQ(machine.TemplateOf(L"Fax_1234"), std::nullopt) << "no template named Fax here";
    // Names are matched without regard to case, but the instance comes back in the machine's own
    // spelling.
    EXPECT_EQ(machine.InstancesOf(L"cdpUSERsvc"), std::vector<std::wstring>{L"cdpusersvc_484da"});
}

TEST(ModernServiceProfiles, ThePlaybookSaysDelayedAndSetsInstancesThroughTheirTemplates) {
    const PlaybookOrigin origin{L"p.ini", {2026, 12, 16, 23, 0, 0}, L"HOST"};
    const std::vector<ProfileService> services = {
        {L"Schedule", L"Task Scheduler", L"自动  ", true},
        {L"Dhcp", L"DHCP Client", L"自动  ", false},
        {L"Odd", L"manual with a delay", L"手动  ", true},
        {L"CDPUserSvc", L"Connected Devices", L"自动  ", std::nullopt},
        {L"CDPUserSvc_18f113", L"Connected Devices", L"自动  ", std::nullopt},
    };
    const std::wstring text = AnsiblePlaybook(origin, services);
    // The closing line break is part of the search, so the start mode must be the whole value and
    // not just its beginning.
    EXPECT_NE(text.find(L"name: \"Schedule\"\n        start_mode: delayed\n"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"name: \"Dhcp\"\n        start_mode: auto\n"), std::wstring::npos);
    // A delay means something only for an automatic start, so the true stored with this manual one
    // is dropped.
    EXPECT_NE(text.find(L"name: \"Odd\"\n        start_mode: manual\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"name: \"CDPUserSvc\"\n"), std::wstring::npos);
    // The instance gets no task of its own; the comment checked next maps it to the template whose
    // task stands for it.
    EXPECT_EQ(text.find(L"name: \"CDPUserSvc_18f113\""), std::wstring::npos);
    EXPECT_NE(text.find(L"#   \"CDPUserSvc_18f113\" -> \"CDPUserSvc\""), std::wstring::npos);
    // If the text were absent, find would give npos, the largest size_t, and the comparison would
    // fail.
    EXPECT_LT(text.find(L"触发"), text.find(L"---\n")) << "the trigger starts' comment is in the header";
}
