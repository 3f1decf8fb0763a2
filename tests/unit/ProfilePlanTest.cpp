// The plan of a profile run as a pure function of the services one reading
// gave and of the profile: every outcome an entry can have, from a table of
// one machine and one profile.
#include "profiles/ProfilePlan.h"
#include "profiles/ProfileText.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace varnicle;

namespace {

ServiceRecord Record(const std::wstring& name, const std::wstring& display, std::int32_t type,
                     std::int32_t startType, std::int32_t errorControl = SERVICE_ERROR_NORMAL,
                     std::optional<bool> delayed = std::nullopt) {
    ServiceRecord r;
    r.name = name;
    r.displayName = display;
    r.type = type;
    r.startType = startType;
    r.errorControl = errorControl;
    r.delayed = delayed;
    r.configReadable = true;
    r.state = SERVICE_STOPPED;
    return r;
}

struct Section {
    Section(std::wstring n, std::wstring d, std::wstring s, std::wstring delay = {})
        : name(std::move(n)), description(std::move(d)), startType(std::move(s)), delayed(std::move(delay)) {}
    std::wstring name, description, startType, delayed;
};

IniDocument Profile(const std::vector<Section>& sections) {
    std::wstring text = L"[Ruxel Profile Data 0.1.4]\r\n数量=" + std::to_wstring(sections.size()) + L"\r\n";
    for (const Section& s : sections) {
        text += L"[" + s.name + L"]\r\n描述=" + s.description + L"\r\n启动状态=" + s.startType + L"\r\n";
        if (!s.delayed.empty()) text += L"延迟启动=" + s.delayed + L"\r\n";
    }
    return IniDocument(ToProfileBytes(text));
}

const PlannedEntry& EntryOf(const ProfilePlan& plan, const std::wstring& name) {
    for (const PlannedEntry& e : plan.entries)
        if (e.name == name) return e;
    throw std::runtime_error("no entry");
}

}  // namespace

TEST(ProfilePlanTest, EveryOutcomeOfAnEntry) {
    constexpr std::int32_t kOwn = SERVICE_WIN32_OWN_PROCESS;
    const std::vector<ServiceRecord> machine = {
        Record(L"Same", L"Same service", kOwn, SERVICE_DEMAND_START),
        Record(L"Flip", L"Flip service", kOwn, SERVICE_DEMAND_START),
        Record(L"Renamed", L"New name", kOwn, SERVICE_DEMAND_START),
        Record(L"Unlisted", L"Unlisted service", kOwn, SERVICE_AUTO_START),
        Record(L"Odd", L"Odd service", kOwn, SERVICE_DEMAND_START),
        Record(L"Booted", L"Win32 to boot", kOwn, SERVICE_DEMAND_START),
        Record(L"RpcSs", L"Remote Procedure Call", SERVICE_WIN32_SHARE_PROCESS, SERVICE_AUTO_START),
        Record(L"BootDrv", L"Boot driver", SERVICE_KERNEL_DRIVER, SERVICE_BOOT_START),
        Record(L"Crit", L"Critical service", kOwn, SERVICE_AUTO_START, SERVICE_ERROR_CRITICAL),
        Record(L"Delay", L"Delayed start", kOwn, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, false),
        Record(L"ToAuto", L"Manual to delayed", kOwn, SERVICE_DEMAND_START),
        Record(L"CDPUserSvc", L"Connected devices", 0x60, SERVICE_AUTO_START),
        Record(L"CDPUserSvc_1a2b3", L"Connected devices_1a2b3", 0xE0, SERVICE_AUTO_START),
    };
    const IniDocument profile = Profile({
        {L"Same", L"same SERVICE", L"手动  "},  // case and blanks do not matter
        {L"Flip", L"Flip service", L"禁用"},
        {L"Renamed", L"Old name", L"禁用"},
        {L"Odd", L"Odd service", L"未知"},
        {L"Booted", L"Win32 to boot", L"引导"},
        {L"RpcSs", L"Remote Procedure Call", L"禁用"},
        {L"BootDrv", L"Boot driver", L"手动"},
        {L"Crit", L"Critical service", L"手动"},
        {L"Delay", L"Delayed start", L"自动", L"1"},
        {L"ToAuto", L"Manual to delayed", L"自动", L"1"},
        {L"CDPUserSvc_ffff0", L"Connected devices", L"禁用"},  // another machine's instance
        {L"Gone", L"Gone service", L"禁用"},
    });
    const ProfilePlan plan = PlanProfile(machine, profile);
    ASSERT_EQ(plan.entries.size(), machine.size());
    EXPECT_EQ(plan.profileEntries, 12u);

    struct Expected {
        const wchar_t* name;
        EntryOutcome outcome;
        std::int32_t newStartType;
        SystemNeed need;
        bool listed;
    };
    const Expected table[] = {
        {L"Same", EntryOutcome::Match, -1, SystemNeed::None, true},
        {L"Flip", EntryOutcome::Change, SERVICE_DISABLED, SystemNeed::None, true},
        {L"Renamed", EntryOutcome::Change, SERVICE_DISABLED, SystemNeed::None, true},
        {L"Unlisted", EntryOutcome::NotDescribed, -1, SystemNeed::None, false},
        {L"Odd", EntryOutcome::NotRecognised, -1, SystemNeed::None, true},
        {L"Booted", EntryOutcome::CannotApply, -1, SystemNeed::None, true},
        {L"RpcSs", EntryOutcome::Withheld, SERVICE_DISABLED, SystemNeed::EssentialService, true},
        {L"BootDrv", EntryOutcome::Withheld, SERVICE_DEMAND_START, SystemNeed::BootOrSystemDriver, true},
        {L"Crit", EntryOutcome::Withheld, SERVICE_DEMAND_START, SystemNeed::CriticalErrorControl, true},
        {L"Delay", EntryOutcome::Match, -1, SystemNeed::None, true},
        {L"ToAuto", EntryOutcome::Change, SERVICE_AUTO_START, SystemNeed::None, true},
        {L"CDPUserSvc", EntryOutcome::Change, SERVICE_DISABLED, SystemNeed::None, false},
        {L"CDPUserSvc_1a2b3", EntryOutcome::FollowsTemplate, -1, SystemNeed::None, false},
    };
    for (const Expected& x : table) {
        SCOPED_TRACE(x.name);
        const PlannedEntry& e = EntryOf(plan, x.name);
        EXPECT_EQ(e.outcome, x.outcome);
        EXPECT_EQ(e.newStartType, x.newStartType);
        EXPECT_EQ(e.need, x.need);
        EXPECT_EQ(e.listed, x.listed);
    }
    // The texts the report takes: the description shown, the start types as
    // stored. An entry is its service's by key name: another description
    // (another language or build) is only noted.
    EXPECT_EQ(EntryOf(plan, L"Renamed").description, L"New name");
    EXPECT_EQ(EntryOf(plan, L"Renamed").otherDescription, L"Old name");
    EXPECT_EQ(LineNote(EntryOf(plan, L"Renamed")), L"描述不同: Old name");
    EXPECT_EQ(EntryOf(plan, L"Same").otherDescription, L"") << "case and code page apart, the same";
    EXPECT_EQ(EntryOf(plan, L"Flip").startType, L"手动  ");
    EXPECT_EQ(EntryOf(plan, L"Flip").stored, L"禁用");
    // A delay alone is a change of its own, made on a matching start type.
    const PlannedEntry& delay = EntryOf(plan, L"Delay");
    EXPECT_TRUE(delay.ChangesDelay());
    EXPECT_TRUE(delay.ChangesAnything());
    EXPECT_EQ(delay.delayNow, std::optional<bool>(false));
    // The delay of a start that was not automatic was not read: where the
    // platform keeps delays, the wanted one goes with the change.
    const PlannedEntry& toAuto = EntryOf(plan, L"ToAuto");
    EXPECT_FALSE(toAuto.delayNow.has_value());
    EXPECT_TRUE(toAuto.ChangesDelay());
    // The template takes the other machine's instance entry; this machine's
    // instance follows it on the template's line, at the next logon.
    EXPECT_EQ(EntryOf(plan, L"CDPUserSvc").instances, std::vector<std::wstring>{L"CDPUserSvc_1a2b3"});
    EXPECT_EQ(LineNote(EntryOf(plan, L"CDPUserSvc")), L"本机实例 CDPUserSvc_1a2b3 下次登录时生效");
    // Entries for services this machine lacks; an instance of another
    // machine is this machine's through its template.
    EXPECT_EQ(plan.notOnMachine, std::vector<std::wstring>{L"Gone"});

    EXPECT_EQ(plan.Count(EntryOutcome::Change), 4u);
    EXPECT_EQ(plan.Count(EntryOutcome::Withheld), 3u);
    EXPECT_TRUE(plan.ChangesAnything());
}

TEST(ProfilePlanTest, ReleasedWithheldChangesAreChanges) {
    const std::vector<ServiceRecord> machine = {
        Record(L"EventLog", L"Event Log", SERVICE_WIN32_SHARE_PROCESS, SERVICE_AUTO_START)};
    ProfilePlan plan = PlanProfile(machine, Profile({{L"EventLog", L"Event Log", L"禁用"}}));
    ASSERT_EQ(plan.entries[0].outcome, EntryOutcome::Withheld);
    plan.ReleaseWithheld();
    EXPECT_EQ(plan.entries[0].outcome, EntryOutcome::Change);
    EXPECT_EQ(plan.entries[0].need, SystemNeed::None);
    EXPECT_EQ(plan.entries[0].newStartType, SERVICE_DISABLED);
}

TEST(ProfilePlanTest, NoDelayIsTakenWhereThePlatformKeepsNone) {
    // Wine and old Windows answer no delay for any service: a profile's
    // delay line changes nothing there.
    const std::vector<ServiceRecord> machine = {
        Record(L"A", L"A", SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START),
        Record(L"B", L"B", SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START)};
    const ProfilePlan plan =
        PlanProfile(machine, Profile({{L"A", L"A", L"自动", L"1"}, {L"B", L"B", L"自动", L"1"}}));
    EXPECT_EQ(plan.entries[0].outcome, EntryOutcome::Match);
    EXPECT_FALSE(plan.entries[0].ChangesAnything());
    EXPECT_EQ(plan.entries[1].outcome, EntryOutcome::Change);
    EXPECT_FALSE(plan.entries[1].ChangesDelay());
}

TEST(ProfilePlanTest, AnUnreadableServiceIsDescribedByNothingButItsName) {
    ServiceRecord refused = Record(L"Locked", L"", SERVICE_WIN32_OWN_PROCESS, -1);
    refused.configReadable = false;
    const ProfilePlan plan = PlanProfile({refused}, Profile({{L"Locked", L"Locked service", L"禁用"}}));
    EXPECT_EQ(plan.entries[0].outcome, EntryOutcome::NotDescribed);
    EXPECT_EQ(plan.entries[0].description, L"Locked (无法读取配置)");
    EXPECT_EQ(plan.entries[0].startType, L"未知  ");
}

// Sections shaped like per-user instances of what the system needs take
// nothing from it: only a per-user template (by its type) takes another
// machine's instance entry, and every change passes the guard.
TEST(ProfilePlanTest, InstanceShapedEntriesOfWhatTheSystemNeedsChangeNothing) {
    const std::vector<ServiceRecord> machine = {
        Record(L"RpcSs", L"Remote Procedure Call", SERVICE_WIN32_SHARE_PROCESS, SERVICE_AUTO_START),
        Record(L"EventLog", L"Windows Event Log", SERVICE_WIN32_SHARE_PROCESS, SERVICE_AUTO_START),
        Record(L"disk", L"Disk Driver", SERVICE_KERNEL_DRIVER, SERVICE_BOOT_START),
        Record(L"Keeper", L"Keeper", SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_CRITICAL),
        Record(L"Plain_1234", L"Plain", SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START),
    };
    const IniDocument profile = Profile({
        {L"RpcSs_0000", L"Remote Procedure Call", L"禁用"},
        {L"EventLog_abcd", L"Windows Event Log", L"禁用"},
        {L"disk_dead", L"Disk Driver", L"禁用"},
        {L"Keeper_beef", L"Keeper", L"禁用"},
        {L"Plain_ffff", L"Plain", L"禁用"},  // an instance-shaped name that is no instance
    });
    const ProfilePlan plan = PlanProfile(machine, profile);
    for (const PlannedEntry& e : plan.entries) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.outcome, EntryOutcome::NotDescribed);
        EXPECT_FALSE(e.ChangesAnything());
    }
    EXPECT_EQ(plan.notOnMachine, (std::vector<std::wstring>{L"RpcSs_0000", L"EventLog_abcd", L"disk_dead",
                                                            L"Keeper_beef", L"Plain_ffff"}));
}

TEST(ProfilePlanTest, ADriverMovedToBootOrSystemStartIsWithheld) {
    const std::vector<ServiceRecord> machine = {
        Record(L"Ramdisk", L"Ram disk", SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START),
        Record(L"Filter", L"Filter", SERVICE_FILE_SYSTEM_DRIVER, SERVICE_DISABLED),
        Record(L"Usb", L"Usb", SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START)};
    const ProfilePlan plan = PlanProfile(
        machine, Profile({{L"Ramdisk", L"Ram disk", L"引导"}, {L"Filter", L"Filter", L"系统"}, {L"Usb", L"Usb", L"自动"}}));
    EXPECT_EQ(plan.entries[0].outcome, EntryOutcome::Withheld);
    EXPECT_EQ(plan.entries[0].need, SystemNeed::DriverToBootOrSystem);
    EXPECT_EQ(plan.entries[1].need, SystemNeed::DriverToBootOrSystem);
    EXPECT_EQ(plan.entries[2].outcome, EntryOutcome::Change) << "to automatic: loaded after the system is up";
}

// An undo point takes back what its apply set, past the guard, but only
// from exactly the start type it says the apply set.
TEST(ProfilePlanTest, AnUndoPointPutsBackWhatItsApplySet) {
    const std::vector<ServiceRecord> machine = {
        Record(L"RpcSs", L"Remote Procedure Call", SERVICE_WIN32_SHARE_PROCESS, SERVICE_AUTO_START),
        Record(L"Ramdisk", L"Ram disk", SERVICE_KERNEL_DRIVER, SERVICE_BOOT_START),
        Record(L"Winmgmt", L"WMI", SERVICE_WIN32_SHARE_PROCESS, SERVICE_AUTO_START)};
    std::wstring text = L"[Ruxel Profile Data 0.1.4]\r\n"
                        L"[RpcSs]\r\n描述=Remote Procedure Call\r\n启动状态=手动  \r\n应用为=自动  \r\n"
                        L"[Ramdisk]\r\n描述=Ram disk\r\n启动状态=手动  \r\n应用为=引导  \r\n"
                        L"[Winmgmt]\r\n描述=WMI\r\n启动状态=禁用  \r\n应用为=手动  \r\n";  // not what it is now
    const IniDocument undo(ToProfileBytes(text));
    const ProfilePlan asUndo = PlanProfile(machine, undo, true);
    EXPECT_EQ(asUndo.entries[0].outcome, EntryOutcome::Change);
    EXPECT_EQ(asUndo.entries[1].outcome, EntryOutcome::Change);
    EXPECT_EQ(asUndo.entries[2].outcome, EntryOutcome::Withheld);
    const ProfilePlan asProfile = PlanProfile(machine, undo, false);
    for (const PlannedEntry& e : asProfile.entries) EXPECT_EQ(e.outcome, EntryOutcome::Withheld) << e.name;
}

TEST(ProfilePlanTest, AServiceGoneDuringTheReadingIsNamed) {
    ServiceRecord gone = Record(L"Temp", L"", SERVICE_WIN32_OWN_PROCESS, -1);
    gone.configReadable = false;
    gone.configError = ERROR_SERVICE_DOES_NOT_EXIST;
    const ProfilePlan plan = PlanProfile({gone}, Profile({{L"Temp", L"Temp service", L"禁用"}}));
    EXPECT_EQ(plan.entries[0].outcome, EntryOutcome::NotDescribed);
    EXPECT_TRUE(plan.entries[0].listed);
    EXPECT_EQ(plan.entries[0].description, L"Temp (读取时服务已删除)");
}

// A per-user instance of a template of this machine is never planned a
// change of its own, whatever the profile says of it: it takes the
// template's start type at the next logon. An instance that only waits for
// that logon is no change (nor drift for a check).
TEST(ProfilePlanTest, PerUserInstancesAreNeverChangedAndFollowAtTheNextLogon) {
    constexpr std::int32_t kTemplate = 0x60, kInstance = 0xE0;
    const std::vector<ServiceRecord> machine = {
        Record(L"Waits", L"Waits", kTemplate, SERVICE_DISABLED),
        Record(L"Waits_4fbc2", L"Waits_4fbc2", kInstance, SERVICE_DEMAND_START),
        Record(L"Own", L"Own", kTemplate, SERVICE_DEMAND_START),
        Record(L"Own_4fbc2", L"Own_4fbc2", kInstance, SERVICE_DEMAND_START),
        Record(L"EventLog", L"Event Log", kTemplate, SERVICE_AUTO_START),
        Record(L"EventLog_4fbc2", L"Event Log_4fbc2", kInstance, SERVICE_AUTO_START),
    };
    const IniDocument profile = Profile({
        {L"Waits", L"Waits", L"禁用"},
        {L"Waits_4fbc2", L"Waits_4fbc2", L"手动"},  // saved before the logon that follows
        {L"Own_4fbc2", L"Own_4fbc2", L"自动"},      // the instance's entry alone: the template's
        {L"EventLog", L"Event Log", L"禁用"},        // withheld: its instance gets nothing
    });
    const ProfilePlan plan = PlanProfile(machine, profile);
    for (const wchar_t* instance : {L"Waits_4fbc2", L"Own_4fbc2", L"EventLog_4fbc2"}) {
        SCOPED_TRACE(instance);
        EXPECT_EQ(EntryOf(plan, instance).outcome, EntryOutcome::FollowsTemplate);
        EXPECT_FALSE(EntryOf(plan, instance).ChangesAnything());
    }
    EXPECT_EQ(EntryOf(plan, L"Waits").outcome, EntryOutcome::Match);
    EXPECT_EQ(EntryOf(plan, L"Waits").instances, std::vector<std::wstring>{L"Waits_4fbc2"});
    EXPECT_FALSE(plan.entries[0].ChangesAnything());
    EXPECT_EQ(EntryOf(plan, L"Own").outcome, EntryOutcome::Change);
    EXPECT_EQ(EntryOf(plan, L"Own").newStartType, SERVICE_AUTO_START);
    EXPECT_EQ(EntryOf(plan, L"Own").instances, std::vector<std::wstring>{L"Own_4fbc2"});
    EXPECT_EQ(EntryOf(plan, L"EventLog").outcome, EntryOutcome::Withheld);
    EXPECT_TRUE(EntryOf(plan, L"EventLog").instances.empty());
    EXPECT_TRUE(plan.notOnMachine.empty());
}

namespace {

IniDocument Utf8Profile(const std::vector<Section>& sections) {
    std::wstring text = L"[Ruxel Profile Data 0.1.4]\r\n";
    for (const Section& s : sections)
        text += L"[" + s.name + L"]\r\n描述=" + s.description + L"\r\n启动状态=" + s.startType + L"\r\n";
    return IniDocument(*ExactProfileBytes(text, ProfileCharset::Utf8), ProfileCharset::Utf8);
}

}  // namespace

// Names code page 936 cannot hold: a profile in UTF-8 gives each its own
// entry; one of code page 936, where both came out as "atk?", matches
// neither (and says that it names a service this machine lacks), rather
// than the first one a '?' would fit.
TEST(ProfilePlanTest, NamesBeyondCodePage936MatchOnlyTheirOwnService) {
    constexpr std::int32_t kOwn = SERVICE_WIN32_OWN_PROCESS;
    const std::vector<ServiceRecord> machine = {Record(L"atk한", L"atk한 설명", kOwn, SERVICE_DISABLED),
                                                Record(L"atk글", L"atk글", kOwn, SERVICE_DEMAND_START)};
    struct Case {
        const char* name;
        IniDocument profile;
        EntryOutcome first, second;
        std::vector<std::wstring> notOnMachine;
    };
    const Case cases[] = {
        {"as saved", Utf8Profile({{L"atk한", L"atk한 설명", L"禁用  "}, {L"atk글", L"atk글", L"手动  "}}),
         EntryOutcome::Match, EntryOutcome::Match, {}},
        {"one changed, in another case",
         Utf8Profile({{L"ATK한", L"atk한 설명", L"禁用  "}, {L"atk글", L"atk글", L"禁用  "}}), EntryOutcome::Match,
         EntryOutcome::Change, {}},
        {"the second alone", Utf8Profile({{L"atk글", L"atk글", L"自动  "}}), EntryOutcome::NotDescribed,
         EntryOutcome::Change, {}},
        {"through code page 936", Profile({{L"atk?", L"atk?", L"手动  "}}), EntryOutcome::NotDescribed,
         EntryOutcome::NotDescribed, {L"atk?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProfilePlan plan = PlanProfile(machine, c.profile);
        EXPECT_EQ(plan.entries[0].outcome, c.first);
        EXPECT_EQ(plan.entries[1].outcome, c.second);
        EXPECT_EQ(plan.notOnMachine, c.notOnMachine);
        // The description as the table shows it is no other description.
        EXPECT_EQ(plan.entries[0].otherDescription, L"");
    }
}

// A service whose name no section can hold (a blank at either end) is
// compared with nothing: not with the section its name trims to, which
// names another service, nor listed as lacking an entry.
TEST(ProfilePlanTest, NamesNoSectionCanHoldAreComparedWithNothing) {
    constexpr std::int32_t kOwn = SERVICE_WIN32_OWN_PROCESS;
    const std::vector<ServiceRecord> machine = {
        Record(L" lead", L"Lead", kOwn, SERVICE_DEMAND_START), Record(L"lead", L"Lead", kOwn, SERVICE_AUTO_START),
        Record(L"trail ", L"Trail", kOwn, SERVICE_DEMAND_START)};
    const ProfilePlan plan = PlanProfile(machine, Profile({{L"lead", L"Lead", L"自动  "}, {L"trail", L"Trail", L"禁用"}}));
    EXPECT_EQ(plan.entries[0].outcome, EntryOutcome::NameNotHeld);
    EXPECT_FALSE(plan.entries[0].listed);
    EXPECT_FALSE(plan.entries[0].ChangesAnything());
    EXPECT_EQ(plan.entries[1].outcome, EntryOutcome::Match);
    EXPECT_EQ(plan.entries[2].outcome, EntryOutcome::NameNotHeld);
    EXPECT_EQ(plan.entries[2].newStartType, -1);
    // [trail] names a service this machine lacks: "trail " is another name.
    EXPECT_EQ(plan.notOnMachine, std::vector<std::wstring>{L"trail"});
    EXPECT_FALSE(plan.ChangesAnything());
}
