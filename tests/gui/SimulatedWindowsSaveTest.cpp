// A profile saved from the simulated Windows machine's table keeps the start
// types alone, in the five texts every reader of the format knows, and
// applying it to the same machine finds nothing to change.
#include "ProfileWindowFixture.h"
#include "support/SimulatedWindows.h"

using namespace varnicle;
using namespace varnicle::test;

namespace {

using SimulatedWindowsSave = ProfileWindowFixture;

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
