// Reading the simulated Windows machine into the table's rows: the cells of
// each kind Wine cannot show, the levels asked only where they apply, and
// the same machine answered as Wine answers (today's texts, each level
// asked once a reload).
#include "properties/ServiceSettings.h"
#include "service/ConfigLevels.h"
#include "service/NTServiceControl.h"
#include "service/SvcCodes.h"
#include "support/CollectingRowSink.h"
#include "support/FakeManagerTest.h"
#include "support/SimulatedWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct SimulatedWindowsReading : FakeManagerTest {
    CollectingRowSink sink;

    void SetUp() override { LoadSimulatedWindows(api); }
    std::map<std::wstring, SvcRow> Fill() {
        sink.rows.clear();
        EXPECT_TRUE(control.FillSvcLists(sink, 0, kAllServiceTypes, kAllStates));
        std::map<std::wstring, SvcRow> byName;
        for (const SvcRow& row : sink.rows) byName[row[kNameColumn]] = row;
        return byName;
    }
};

struct Cells {
    const wchar_t* name;
    const wchar_t* type;
    const wchar_t* state;
    const wchar_t* start;
};

}  // namespace

TEST_F(SimulatedWindowsReading, CellsOfEveryKind) {
    const auto rows = Fill();
    EXPECT_EQ(rows.size(), api.services.size());
    const Cells cases[] = {
        {L"MapsBroker", L"Win32 共享进程      ", L"运行  ", L"自动(延迟)"},        // delayed
        {L"BFE", L"Win32 共享进程      ", L"运行  ", L"自动  "},                  // automatic, no mark
        {L"lmhosts", L"Win32 共享进程      ", L"停止  ", L"手动(触发)"},          // trigger start
        {L"UserManager", L"Win32 共享进程      ", L"运行  ", L"自动(触发)"},     // automatic on a trigger
        {L"W32Time", L"Win32 共享进程      ", L"运行  ", L"自动(触发)"},
        {L"BITS", L"Win32 共享进程      ", L"停止  ", L"手动  "},
        {L"Browser", L"Win32 共享进程      ", L"停止  ", L"禁用  "},
        {L"OneSyncSvc", L"用户共享模板    ", L"停止  ", L"自动(延迟)"},          // template
        {L"OneSyncSvc_18f113", L"用户共享实例    ", L"运行  ", L"自动(延迟)"},   // its instance
        {L"AarSvc", L"用户共享模板    ", L"停止  ", L"手动  "},
        {L"AarSvc_18f113", L"用户共享实例    ", L"停止  ", L"手动  "},
        {L"CredentialEnrollmentManagerUserSvc", L"用户进程模板    ", L"停止  ", L"手动  "},
        {L"CredentialEnrollmentManagerUserSvc_18f113", L"用户进程实例    ", L"停止  ", L"手动  "},
        {L"WinDefend", L"Win32 进程     ", L"运行  ", L"自动  "},                 // launch-protected
        {L"ACPI", L"内核模块驱动服务        ", L"运行  ", L"引导  "},             // drivers
        {L"Beep", L"内核模块驱动服务        ", L"运行  ", L"系统  "},
        {L"FltMgr", L"文件系统驱动服务        ", L"运行  ", L"引导  "},
        {L"Ntfs", L"文件系统驱动服务        ", L"运行  ", L"手动  "},
    };
    for (const Cells& c : cases) {
        const auto row = rows.find(c.name);
        ASSERT_NE(row, rows.end()) << c.name;
        EXPECT_EQ(row->second[kTypeColumn], c.type) << c.name;
        EXPECT_EQ(row->second[kStateColumn], c.state) << c.name;
        EXPECT_EQ(row->second[kStartColumn], c.start) << c.name;
    }
    // Every delayed automatic and every trigger start of the machine shows.
    for (const std::wstring& name : DelayedServices(SimulatedMachine::First)) {
        if (api.Find(name)->startType == SERVICE_AUTO_START) {
            EXPECT_EQ(rows.at(name)[kStartColumn], L"自动(延迟)") << name;
        }
    }
    for (const std::wstring& name : TriggerStartServices(SimulatedMachine::First))
        EXPECT_NE(rows.at(name)[kStartColumn].find(L"触发"), std::wstring::npos) << name;
}

// The second machine reads with its own suffix and its own flags.
TEST_F(SimulatedWindowsReading, SecondMachineShowsItsOwnInstancesAndFlags) {
    LoadSimulatedWindows(api, SimulatedMachine::Second);
    const auto rows = Fill();
    EXPECT_EQ(rows.at(L"OneSyncSvc_484da")[kStartColumn], L"自动(延迟)");
    EXPECT_EQ(rows.count(L"OneSyncSvc_18f113"), 0u);
    EXPECT_EQ(rows.at(L"Spooler")[kStartColumn], L"自动  ");
    EXPECT_EQ(rows.at(L"Winmgmt")[kStartColumn], L"自动(延迟)");
    EXPECT_EQ(rows.at(L"PhoneSvc")[kStartColumn], L"手动  ");
    EXPECT_EQ(rows.at(L"WerSvc")[kStartColumn], L"手动(触发)");
}

// Where the manager answers 124 (Wine, old Windows) the table is today's,
// text for text, and each level costs one call a reload, not one a row.
TEST_F(SimulatedWindowsReading, SetUpAsWineTheTableIsTodaysAndEachLevelIsAskedOnce) {
    // Rows the combined open cannot reach take the separate queries, which
    // know what the fill has learnt as well.
    for (const wchar_t* name : {L"MapsBroker", L"lmhosts", L"BITS"}) api.Find(name)->statusError = ERROR_ACCESS_DENIED;
    const auto marked = Fill();
    EXPECT_EQ(marked.at(L"MapsBroker")[kStartColumn], L"自动(延迟)");
    EXPECT_EQ(marked.at(L"lmhosts")[kStartColumn], L"手动(触发)");
    api.newerLevels = false;
    for (int reload = 1; reload <= 2; ++reload) {
        api.levelsAsked.clear();
        const auto plain = Fill();
        ASSERT_EQ(plain.size(), marked.size());
        for (const auto& [name, row] : plain) {
            SvcRow expected = marked.at(name);
            expected[kStartColumn] = UnmarkedStartTypeText(expected[kStartColumn]);
            EXPECT_EQ(row, expected) << name;
        }
        EXPECT_EQ(api.LevelQueries(kDelayedAutoStartLevel), 1) << "reload " << reload;
        EXPECT_EQ(api.LevelQueries(kTriggerLevel), 1) << "reload " << reload;
        EXPECT_EQ(api.levelsAsked.size(), 2u);
    }
}

// Per row: the open, the configuration, the close; the delay only of an
// automatic start, the triggers only of a Win32 service that starts
// automatically or on demand; the state from the enumeration.
TEST_F(SimulatedWindowsReading, LevelsAreAskedOnlyWhereTheyApplyAndNoStateIsAsked) {
    int automatic = 0;
    int onDemand = 0;
    for (const FakeService& s : api.services) {
        if (!(s.serviceType & SERVICE_WIN32)) continue;
        automatic += s.startType == SERVICE_AUTO_START;
        onDemand += s.startType == SERVICE_DEMAND_START;
    }
    const auto rows = Fill();
    EXPECT_EQ(api.LevelQueries(kDelayedAutoStartLevel), automatic);
    EXPECT_EQ(api.LevelQueries(kTriggerLevel), automatic + onDemand);
    EXPECT_EQ(api.LevelQueries(kLaunchProtectedLevel), 0);
    EXPECT_EQ(api.CallCount("QueryServiceStatus"), 0);
    const int n = static_cast<int>(rows.size());
    EXPECT_EQ(api.CallCount("OpenService"), n);
    EXPECT_EQ(api.CallCount("QueryServiceConfig"), n);
    // One manager handle, the sizing and the data enumeration, and per row
    // the calls above and a close.
    const int total = static_cast<int>(api.calls.size());
    EXPECT_EQ(total, 1 + 2 + 3 * n + automatic + (automatic + onDemand) + 1);
    std::printf("simulated machine: %d rows, %d manager calls, %.2f a row\n", n, total,
                static_cast<double>(total) / n);
}

// A service with more triggers than the reader's buffer holds is asked
// again with the bytes the manager said; the rows after it read as before.
TEST_F(SimulatedWindowsReading, ManyTriggersGrowTheBuffer) {
    FakeService* s = api.Find(L"BITS");
    s->triggers.assign(60, FakeTrigger{SERVICE_TRIGGER_TYPE_CUSTOM, kTriggerStopsService, {}});
    s->triggers.back().action = kTriggerStartsService;
    api.Find(L"Audiosrv")->triggers.assign(60, FakeTrigger{SERVICE_TRIGGER_TYPE_CUSTOM, kTriggerStopsService, {}});
    const auto rows = Fill();
    EXPECT_EQ(rows.at(L"BITS")[kStartColumn], L"手动(触发)");
    EXPECT_EQ(rows.at(L"Audiosrv")[kStartColumn], L"手动  ");  // triggers that only stop it
    EXPECT_EQ(rows.at(L"lmhosts")[kStartColumn], L"手动(触发)");
}

// The properties dialog reads one configuration with its marks.
TEST_F(SimulatedWindowsReading, OneConfigurationCarriesItsMarksIntoTheDetails) {
    const SvcConfig delayed = control.GetSvcConfig(L"MapsBroker");
    EXPECT_EQ(delayed.Marks, (StartMarks{.delayed = true, .triggered = false}));
    EXPECT_NE(DetailsText(delayed, SERVICE_RUNNING, SvcDescription{}).find(L"启动类型:\r\n自动(延迟)"), std::wstring::npos);
    EXPECT_EQ(control.GetSvcConfig(L"W32Time").Marks, (StartMarks{.delayed = false, .triggered = true}));
    EXPECT_NE(DetailsText(control.GetSvcConfig(L"OneSyncSvc_18f113"), SERVICE_RUNNING, SvcDescription{}).find(L"服务类型:\r\n用户共享实例"),
              std::wstring::npos);
    api.newerLevels = false;
    EXPECT_EQ(control.GetSvcConfig(L"MapsBroker").Marks, StartMarks{});
}
