// A profile saved from the simulated Windows machine's table keeps the start
// types alone, in the five texts every reader of the format knows, and
// applying it to the same machine finds nothing to change.
#include "ProfileWindowFixture.h"
#include "support/SimulatedWindows.h"

#include <algorithm>

using namespace varnicle;
using namespace varnicle::test;

namespace {

using SimulatedWindowsSave = ProfileWindowFixture;

// The profile text with `key` of `section` set to `value`.
std::wstring WithValue(std::wstring text, const std::wstring& section, const std::wstring& key,
                       const std::wstring& value) {
    const size_t at = text.find(key + L"=", text.find(L"[" + section + L"]\r\n"));
    const size_t end = text.find(L"\r\n", at);
    return text.replace(at, end - at, key + L"=" + value);
}

}  // namespace

TEST_F(SimulatedWindowsSave, StoresTheStartTypeWithoutItsMarkAndItsApplyChangesNothing) {
    LoadSimulatedWindows(api);
    Open();
    Reload();
    ASSERT_EQ(form.Table().List1[kNameColumn].ListCount(), static_cast<int>(api.services.size()));
    SaveAs(L"machine");
    const std::wstring text = ProfileText(L"machine.ini");
    EXPECT_EQ(text.find(L"(延迟)"), std::wstring::npos);
    EXPECT_EQ(text.find(L"(触发)"), std::wstring::npos);
    for (const auto& [name, start] : std::vector<std::pair<std::wstring, std::wstring>>{
             {L"MapsBroker", L"自动  "}, {L"lmhosts", L"手动  "}, {L"UserManager", L"自动  "},
             {L"OneSyncSvc_18f113", L"自动  "}, {L"ACPI", L"引导  "}}) {
        const size_t section = text.find(L"[" + name + L"]\r\n");
        ASSERT_NE(section, std::wstring::npos) << name;
        const size_t line = text.find(L"启动状态=", section);
        EXPECT_EQ(text.substr(line, text.find(L"\r\n", line) - line), L"启动状态=" + start) << name;
    }

    api.calls.clear();
    view.Combo4().SetText(L"machine.ini");
    SendMessageW(view.Command3(1).Handle(), BM_CLICK, 0, 0);
    const std::wstring report = TakeReport(form);
    EXPECT_NE(report.find(L"设置: 0\r\n"), std::wstring::npos) << report;
    EXPECT_EQ(api.CallCount("ChangeServiceConfig"), 0);
    EXPECT_EQ(api.CallCount("ChangeServiceConfig2"), 0);
}

// The records of the reading carry everything a save and an apply decide
// on: a save asks the manager nothing more, and an apply asks what its
// readings ask (the one before it plans, the one that shows the table
// again afterwards) and sends the changes themselves.
TEST_F(SimulatedWindowsSave, RunsAskTheManagerNothingBeyondTheirReadings) {
    LoadSimulatedWindows(api);
    Open();
    api.calls.clear();
    Reload();
    const std::vector<std::string> reading = api.calls;
    ASSERT_GT(std::count(reading.begin(), reading.end(), "QueryServiceConfig2"), 0) << "the marks are read";

    api.calls.clear();
    SaveAs(L"machine");
    // The reader threads take the services in any order: the calls are compared as a whole.
    std::vector<std::string> saving = api.calls, read = reading;
    std::sort(saving.begin(), saving.end());
    std::sort(read.begin(), read.end());
    EXPECT_EQ(saving, read) << "the save reads the services once, delays included, and asks nothing more";
    const std::wstring text = ProfileText(L"machine.ini");
    const std::wstring delayed = DelayedServices(SimulatedMachine::First).front();
    const size_t section = text.find(L"[" + delayed + L"]\r\n");
    ASSERT_NE(section, std::wstring::npos) << delayed;
    EXPECT_NE(text.find(L"延迟启动=1\r\n", section), std::wstring::npos) << "the delay is saved all the same";

    // Two services change: one start type, one delay.
    WriteFileBytes(ProfilePath(L"two.ini"),
                   ToProfileBytes(WithValue(WithValue(text, L"lmhosts", L"启动状态", L"禁用  "), delayed, L"延迟启动", L"0")));
    api.calls.clear();
    view.Combo4().SetText(L"two.ini");
    SendMessageW(view.Command3(1).Handle(), BM_CLICK, 0, 0);
    const std::wstring report = TakeReport(form);
    EXPECT_NE(report.find(L"设置: 2\r\n"), std::wstring::npos) << report;
    const auto count = [](const std::vector<std::string>& calls, const char* name) {
        return std::count(calls.begin(), calls.end(), name);
    };
    // The reading after the apply asks the marks as the changed services'
    // new start types say: a few questions apart, not one a row.
    for (const char* query : {"EnumServicesStatusEx", "QueryServiceConfig", "QueryServiceStatus"})
        EXPECT_EQ(count(api.calls, query), 2 * count(reading, query)) << query;
    EXPECT_NEAR(static_cast<double>(count(api.calls, "QueryServiceConfig2")),
                2.0 * static_cast<double>(count(reading, "QueryServiceConfig2")), 4.0);
    EXPECT_EQ(api.CallCount("ChangeServiceConfig"), 1);
    EXPECT_EQ(api.CallCount("ChangeServiceConfig2"), 1);
}
