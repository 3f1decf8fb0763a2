// Which planned start-type changes would take from the system what it needs
// to start and run, and why.
#include "profiles/SystemNeeds.h"

#include <gtest/gtest.h>

#include <set>

using namespace varnicle;

namespace {

// The numbers are the ones Windows itself uses for start types. The order matters when reading the
// table: boot (0) and system (1) come before automatic (2), and disabled (4) is the one that
// cannot start at all.
constexpr std::int32_t kBoot = 0, kSystem = 1, kAuto = 2, kManual = 3, kDisabled = 4;
// Of these, the table expects only critical (3) to hold a service at automatic; severe (2), one
// below it, is let go.
constexpr std::int32_t kIgnore = 0, kNormal = 1, kSevere = 2, kCritical = 3;
constexpr auto kDriver = ServiceKind::Driver;
constexpr auto kWin32 = ServiceKind::Win32Service;
constexpr auto kOther = ServiceKind::Other;
// An empty optional, which is not the same as kIgnore (0). The table expects an unknown error
// control not to count as critical, yet not to hide a need found by the driver's start type or the
// service's name.
constexpr std::optional<std::int32_t> kNotKnown;

}  // namespace

// Each row is one planned change and the single reason expected for it. Where two reasons fit, the
// table fixes which wins: DcomLaunch, both essential and critical, must give EssentialService.
TEST(SystemNeeds, ChangesThatWouldTakeWhatTheSystemNeeds) {
    struct Case {
        const char* what;
        // Filled in the order name, kind, current start type, error control, planned start type.
        // So {L"disk", kDriver, kBoot, kNormal, kManual} is a driver now at 0, with error control
        // 1, to be set to 3.
        PlannedChange change;
        SystemNeed need;
    };
    // Many rows sit on either side of a boundary, so a changed rule should move one of them. A
    // critical service going from automatic (2) to manual (3) is held, while one already at manual
    // going to disabled (4) is not. An essential one at manual is held from disabled but free to
    // become automatic. A current start type of -1 gives None even for RpcSs going to disabled.
    const Case cases[] = {
        // Drivers the loader or the system starts stay where they are.
        {"boot driver to manual", {L"disk", kDriver, kBoot, kNormal, kManual}, SystemNeed::BootOrSystemDriver},
        {"boot driver to system", {L"disk", kDriver, kBoot, kNormal, kSystem}, SystemNeed::BootOrSystemDriver},
        {"system driver to disabled", {L"Tcpip", kDriver, kSystem, kNotKnown, kDisabled},
         SystemNeed::BootOrSystemDriver},
        {"system driver to boot", {L"Tcpip", kDriver, kSystem, kIgnore, kBoot}, SystemNeed::BootOrSystemDriver},
        {"system driver kept at system (an English word)", {L"Tcpip", kDriver, kSystem, kNormal, kSystem},
         SystemNeed::None},
        {"manual driver to disabled", {L"beep", kDriver, kManual, kNormal, kDisabled}, SystemNeed::None},
        {"manual driver to boot", {L"beep", kDriver, kManual, kNormal, kBoot}, SystemNeed::DriverToBootOrSystem},
        {"automatic driver to manual", {L"beep", kDriver, kAuto, kNormal, kManual}, SystemNeed::None},
        // A service whose failure restarts the system stays automatic.
        {"critical automatic to manual", {L"Crit", kWin32, kAuto, kCritical, kManual},
         SystemNeed::CriticalErrorControl},
        {"critical automatic to disabled", {L"Crit", kWin32, kAuto, kCritical, kDisabled},
         SystemNeed::CriticalErrorControl},
        {"critical manual to disabled", {L"Crit", kWin32, kManual, kCritical, kDisabled}, SystemNeed::None},
        {"critical manual to automatic", {L"Crit", kWin32, kManual, kCritical, kAuto}, SystemNeed::None},
        {"severe automatic to disabled", {L"Sev", kWin32, kAuto, kSevere, kDisabled}, SystemNeed::None},
        {"error control not known", {L"Some", kWin32, kAuto, kNotKnown, kDisabled}, SystemNeed::None},
        {"critical driver at automatic", {L"drv", kDriver, kAuto, kCritical, kManual},
         SystemNeed::CriticalErrorControl},
        // The services everything else runs on stay automatic.
        {"RpcSs to disabled", {L"RpcSs", kWin32, kAuto, kNormal, kDisabled}, SystemNeed::EssentialService},
        {"rpcss in other case", {L"rpcss", kWin32, kAuto, kNormal, kManual}, SystemNeed::EssentialService},
        {"EVENTLOG", {L"EVENTLOG", kWin32, kAuto, kIgnore, kManual}, SystemNeed::EssentialService},
        {"essential of unknown kind", {L"Winmgmt", kOther, kAuto, kNotKnown, kManual}, SystemNeed::EssentialService},
        {"essential and critical", {L"DcomLaunch", kWin32, kAuto, kCritical, kDisabled},
         SystemNeed::EssentialService},
        // Started by the system when first needed (Wine's RpcSs): disabled, nothing could start it.
        {"essential on demand to disabled", {L"Power", kWin32, kManual, kNormal, kDisabled},
         SystemNeed::EssentialService},
        {"essential on demand to automatic", {L"Power", kWin32, kManual, kNormal, kAuto}, SystemNeed::None},
        {"essential to automatic", {L"LSM", kWin32, kDisabled, kNormal, kAuto}, SystemNeed::None},
        {"a name that only starts like one", {L"RpcSsX", kWin32, kAuto, kNormal, kDisabled}, SystemNeed::None},
        {"a name inside another", {L"Rpc", kWin32, kAuto, kNormal, kDisabled}, SystemNeed::None},
        {"current start type not known", {L"RpcSs", kWin32, -1, kNormal, kDisabled}, SystemNeed::None},
        {"an ordinary service", {L"Spooler", kWin32, kAuto, kNormal, kDisabled}, SystemNeed::None},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message; the loop goes on after a mismatch, so one run can
        // show several failing rows.
        SCOPED_TRACE(c.what);
        // Compares the reason itself, so a change held for the wrong reason fails too.
        EXPECT_EQ(WhatTheSystemNeeds(c.change), c.need);
    }
}

// Membership goes by the whole name, ignoring case. The two lists pin both halves of that rule.
TEST(SystemNeeds, TheEssentialServices) {
    // The last two entries repeat earlier names in another case.
    for (const wchar_t* name : {L"RpcSs", L"RpcEptMapper", L"DcomLaunch", L"PlugPlay", L"Power", L"LSM", L"SamSs",
                                L"EventLog", L"BrokerInfrastructure", L"Winmgmt", L"winmgmt", L"SAMSS"})
        EXPECT_TRUE(IsEssentialService(name)) << testing::PrintToString(name);
    // Near misses: the empty name, a name sharing only its beginning with a listed one, "Power "
    // with a blank that must not be trimmed away, and "lsm2" with one character too many.
    for (const wchar_t* name : {L"", L"Spooler", L"RpcLocator", L"EventSystem", L"Power ", L"lsm2"})
        EXPECT_FALSE(IsEssentialService(name)) << testing::PrintToString(name);
}

// Each reason reads differently; no reason reads as nothing.
TEST(SystemNeeds, EveryReasonHasATextOfItsOwn) {
    EXPECT_EQ(SystemNeedText(SystemNeed::None), L"");
    // A set drops duplicates, so its size at the end tells how many different texts were seen.
    std::set<std::wstring> texts;
    // The reasons are listed by hand, and the count checked after the loop must match the length
    // of this list.
    for (const SystemNeed need :
         {SystemNeed::BootOrSystemDriver, SystemNeed::EssentialService, SystemNeed::CriticalErrorControl}) {
        const std::wstring text = SystemNeedText(need);
        EXPECT_FALSE(text.empty());
        texts.insert(text);
    }
    // Two reasons sharing a text would leave 2 here.
    EXPECT_EQ(texts.size(), 3u);
}
