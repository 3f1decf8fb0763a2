// Applying a profile from the window to services of Wine's real manager.
#include "ProfileWindowFixture.h"
#include "profiles/ApplyReport.h"
#include "profiles/CommandLine.h"
#include "profiles/ProfileText.h"
#include "profiles/StartTypeTable.h"
#include "profiles/UndoPoints.h"
#include "service/SvcCodes.h"
#include "support/ServiceFixture.h"

#include <memory>
#include <utility>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct ProfileApplyTest : WindowFixture<OverRealManager> {
    ScopedTestService alpha{Options(L"AlphaSvc_", L"Alpha example service", SERVICE_DEMAND_START)};
    ScopedTestService beta{Options(L"BetaDrv_", L"Beta example driver", SERVICE_DISABLED)};
    ScopedTestService gamma{Options(L"GammaSvc_", L"Gamma example", SERVICE_AUTO_START)};

    static TestServiceOptions Options(const wchar_t* prefix, const wchar_t* description, DWORD startType) {
        TestServiceOptions options;
        options.namePrefix = prefix;
        options.displayName = description;
        options.startType = startType;
        return options;
    }
    std::wstring ProfilePath(const std::wstring& name) const { return ProfilePathIn(environment, name); }
    void WriteProfile(const std::wstring& name, const std::wstring& text) {
        WriteFileBytes(ProfilePath(name), ToProfileBytes(text));
    }
    // The worked example's file for this run's service names.
    std::wstring ExampleProfile(const wchar_t* alphaType = L"自动  ", const wchar_t* betaType = L"禁用  ") const {
        return L"[Ruxel Profile Data 0.1.4]\r\n日期=05-17-2010\r\n时间=09:30:00\r\n数量=2\r\n属性=全部服务 - 全部状态\r\n[" +
               alpha.Name() + L"]\r\n描述=Alpha example service\r\n启动状态=" + alphaType + L"\r\n[" + beta.Name() +
               L"]\r\n描述=Beta example driver\r\n启动状态=" + betaType + L"\r\n";
    }
    void Apply(const std::wstring& name) {
        if (!form.Handle()) {
            form.Create();
            form.Show();
        }
        view.Combo4().SetText(name);
        lastReport.clear();
        SendMessageW(view.Command3(1).Handle(), BM_CLICK, 0, 0);
        // The main window waits disabled behind the report.
        EXPECT_FALSE(IsWindowEnabled(form.Handle()));
        Report();
        EXPECT_TRUE(IsWindowEnabled(form.Handle()));
    }
    // The report the last apply showed (closing it).
    std::wstring Report() {
        if (lastReport.empty()) lastReport = TakeReport(form);
        return lastReport;
    }
    std::wstring lastReport;
    static DWORD StartTypeOf(const ScopedTestService& service) {
        const ScmHandle handle = service.Open(SERVICE_QUERY_CONFIG);
        std::vector<BYTE> buffer(8192);
        DWORD needed = 0;
        QueryServiceConfigW(handle.get(), reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data()), 8192, &needed);
        return reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data())->dwStartType;
    }
    // The report without the undo point's lines that open it.
    static std::wstring WithoutUndoPoint(std::wstring report) {
        if (report.rfind(L"撤销点: ", 0) == 0) report.erase(0, report.find(L"\r\n\r\n") + 4);
        return report;
    }
    // The report up to its missing list, and the missing list's entries (the
    // undo point's opening lines left out).
    static std::pair<std::wstring, std::vector<std::wstring>> Split(std::wstring report) {
        report = WithoutUndoPoint(std::move(report));
        const size_t missing = report.find(L"\r\n\r\n无法建立: ");
        std::vector<std::wstring> entries;
        size_t at = report.find(L"\r\n", missing + 4);
        while (at != std::wstring::npos && at + 2 < report.size()) {
            const size_t next = report.find(L"\r\n", at + 2);
            if (at + 2 != next) entries.push_back(report.substr(at + 2, next - at - 2));
            at = next;
        }
        return {report.substr(0, missing), entries};
    }
    // Whether a text the panel's second line is given names the row at hand
    // (not the count of rows read before the rows are walked).
    static bool IsRowName(const std::wstring& text) {
        return !text.empty() && text.rfind(L"正在读取服务", 0) != 0;
    }
    bool Contains(const std::vector<std::wstring>& list, const std::wstring& entry) {
        return std::find(list.begin(), list.end(), entry) != list.end();
    }
};

}  // namespace

TEST_F(ProfileApplyTest, WorkedExampleChangesMatchesAndMisses) {
    WriteProfile(L"example.ini", ExampleProfile());
    Apply(L"example.ini");

    const auto [head, missing] = Split(Report());
    EXPECT_EQ(head, L"建立: 2/2\r\n\r\n错误: 0\r\n\r\n\r\n设置: 1\r\n\r\n" + alpha.Name() +
                        L" / Changed State - 手动   To 自动\r\n\r\n无法设置: 1\r\n\r\n" + beta.Name() +
                        L" / Matched Current State - 禁用  ");
    EXPECT_TRUE(Contains(missing, L"Gamma example"));
    EXPECT_FALSE(Contains(missing, L"Alpha example service"));
    // Every other service of the machine is walked and missing.
    EXPECT_EQ(missing.size() + 2, static_cast<size_t>(form.Table().List1[1].ListCount()));
    EXPECT_NE(Report().find(L"\r\n\r\n无法建立: " + std::to_wstring(missing.size()) + L"\r\n"), std::wstring::npos);

    EXPECT_EQ(StartTypeOf(alpha), static_cast<DWORD>(SERVICE_AUTO_START));
    EXPECT_EQ(StartTypeOf(beta), static_cast<DWORD>(SERVICE_DISABLED));
    EXPECT_EQ(StartTypeOf(gamma), static_cast<DWORD>(SERVICE_AUTO_START));
    // The window comes back with the table of every service.
    EXPECT_EQ(view.Combo1().ListIndex(), 0);
    EXPECT_EQ(view.Combo2().ListIndex(), 0);
    EXPECT_TRUE(form.Table().Frame1.Visible());
    EXPECT_TRUE(view.Frame2().Enabled());
    EXPECT_FALSE(view.Frame4().Visible());

    // A second run finds nothing left to change.
    Apply(L"example.ini");
    EXPECT_EQ(Split(Report()).first, L"建立: 2/2\r\n\r\n错误: 0\r\n\r\n\r\n设置: 0\r\n\r\n\r\n无法设置: 2\r\n\r\n" +
                                         alpha.Name() + L" / Matched Current State - 自动  \r\n" + beta.Name() +
                                         L" / Matched Current State - 禁用  ");
}

TEST_F(ProfileApplyTest, EnglishWordsAlwaysChangeAndUnknownIsAnError) {
    WriteProfile(L"english.ini", ExampleProfile(L"MANUAL", L"disabled  ") + L"[" + gamma.Name() +
                                     L"]\r\n描述=gamma EXAMPLE\r\n启动状态=未知  \r\n");
    Apply(L"english.ini");
    EXPECT_EQ(Split(Report()).first, L"建立: 3/2\r\n\r\n错误: 1\r\n\r\n" + gamma.Name() +
                                         L" / Start Type Not Recognized: 未知\r\n\r\n设置: 2\r\n\r\n" + alpha.Name() +
                                         L" / Changed State - 手动   To MANUAL\r\n" + beta.Name() +
                                         L" / Changed State - 禁用   To disabled\r\n\r\n无法设置: 0\r\n");
    EXPECT_EQ(StartTypeOf(alpha), static_cast<DWORD>(SERVICE_DEMAND_START));
    EXPECT_EQ(StartTypeOf(gamma), static_cast<DWORD>(SERVICE_AUTO_START));
}

TEST_F(ProfileApplyTest, ProfileThatCannotBeReadIsSaidAndNothingIsApplied) {
    WriteProfile(L"other.ini", L"");
    Apply(L"nothere.ini");
    EXPECT_EQ(Report(), UnreadableProfileLine(ProfilePath(L"nothere.ini"), ERROR_FILE_NOT_FOUND) + L"\r\n");
    EXPECT_EQ(Report().rfind(L"无法读取配置文件: ", 0), 0u);
    EXPECT_EQ(ListUndoPoints(ProfilePath(L"")).names.size(), 0u);
}

TEST_F(ProfileApplyTest, RefusedChangeIsListedAndTurnsTheBarRed) {
    WriteProfile(L"refused.ini", ExampleProfile());
    // Alpha is deleted once the run is under way (its changes are made a
    // few rows ahead of the report, and Alpha lies after Wine's own
    // services); a handle keeps it listed.
    const ScmHandle keep = alpha.Open(SERVICE_ALL_ACCESS);
    bool deleted = false;
    form.Create();
    form.Show();
    TextWatch watch(view.Label5(1).Handle(), [&](const std::wstring& text) {
        if (IsRowName(text) && !deleted) deleted = DeleteService(keep.get()) != FALSE;
    });
    Apply(L"refused.ini");
    ASSERT_TRUE(deleted);
    const std::wstring report = WithoutUndoPoint(Report());
    EXPECT_EQ(report.rfind(L"建立: 2/2\r\n\r\n错误: 1\r\n\r\n" + alpha.Name() + L" / ", 0), 0u) << testing::PrintToString(report);
    EXPECT_NE(report.find(L"\r\n\r\n设置: 0\r\n"), std::wstring::npos);
    EXPECT_EQ(view.Shape1(1).BackColor(), RGB(255, 0, 0));
}

TEST_F(ProfileApplyTest, CancelStopsAfterTheRowInProgress) {
    WriteProfile(L"cancel.ini", ExampleProfile());
    form.Create();
    form.Show();
    // Pressed as the second row is named: the press is served as the third
    // row begins, and seen once that row is done.
    int rowsShown = 0;
    TextWatch watch(view.Label5(1).Handle(), [&](const std::wstring& text) {
        if (IsRowName(text) && ++rowsShown == 2) PostMessageW(view.Command5().Handle(), BM_CLICK, 0, 0);
    });
    Apply(L"cancel.ini");
    const std::wstring report = WithoutUndoPoint(Report());
    // Three rows handled, each in exactly one list; the cancel is an error.
    const std::wstring found = report.substr(4, report.find(L'/') - 4);
    const auto missing = Split(report).second;
    EXPECT_EQ(std::stoi(found) + static_cast<int>(missing.size()), 3) << testing::PrintToString(report);
    EXPECT_NE(report.find(L"User Canceled\r\n\r\n设置: "), std::wstring::npos);
    EXPECT_NE(report.find(L"错误: 1\r\n"), std::wstring::npos);
}

TEST_F(ProfileApplyTest, ACancelledApplyReportsAsChangedExactlyWhatChanged) {
    // Twelve services on demand, a profile disabling them all, and Cancel
    // pressed while the sixth is taken: whichever row the run stops after,
    // the report's changed lines and the manager must agree, service by service.
    std::vector<std::unique_ptr<ScopedTestService>> extra;
    std::wstring profile = L"[Ruxel Profile Data 0.1.4]\r\n日期=05-17-2010\r\n时间=09:30:00\r\n数量=12\r\n"
                           L"属性=全部服务 - 全部状态\r\n";
    for (int i = 0; i < 12; ++i) {
        extra.push_back(std::make_unique<ScopedTestService>(
            Options(L"CancelSvc_", (L"Cancel example " + std::to_wstring(i)).c_str(), SERVICE_DEMAND_START)));
        profile += L"[" + extra.back()->Name() + L"]\r\n描述=Cancel example " + std::to_wstring(i) +
                   L"\r\n启动状态=禁用  \r\n";
    }
    WriteProfile(L"cancel-many.ini", profile);
    form.Create();
    form.Show();
    bool pressed = false;
    TextWatch watch(view.Label5(1).Handle(), [&](const std::wstring& name) {
        if (name == extra[5]->Name() && !pressed) pressed = PostMessageW(view.Command5().Handle(), BM_CLICK, 0, 0);
    });
    Apply(L"cancel-many.ini");
    ASSERT_TRUE(pressed);
    const std::wstring report = Report();
    ASSERT_NE(report.find(L"User Canceled"), std::wstring::npos) << testing::PrintToString(report);
    int changed = 0;
    for (const auto& service : extra) {
        const bool reported = report.find(service->Name() + L" / Changed State - ") != std::wstring::npos;
        EXPECT_EQ(reported, StartTypeOf(*service) == SERVICE_DISABLED) << testing::PrintToString(service->Name());
        changed += reported ? 1 : 0;
    }
    EXPECT_GE(changed, 5) << "the five before the Cancel";
    EXPECT_LT(changed, 12) << "the Cancel stopped nothing";
}

TEST_F(ProfileApplyTest, UndoPointPutsEveryChangedStartTypeBack) {
    // Alpha on demand -> automatic, Beta disabled -> on demand, Gamma untouched.
    WriteProfile(L"change.ini", ExampleProfile(L"自动  ", L"手动  "));
    Apply(L"change.ini");
    ASSERT_EQ(StartTypeOf(alpha), static_cast<DWORD>(SERVICE_AUTO_START));
    ASSERT_EQ(StartTypeOf(beta), static_cast<DWORD>(SERVICE_DEMAND_START));
    const ProfileListing points = ListUndoPoints(ProfilePath(L""));
    ASSERT_EQ(points.names.size(), 1u) << "one undo point for one apply";
    const std::wstring& point = points.names[0];
    EXPECT_NE(point.find(L"(应用 change)"), std::wstring::npos);
    // The report opens by naming it with the command line that applies it.
    const std::wstring opening = L"撤销点: " + point + L"\r\n撤销命令: " + LoadCommandLine(point) +
                                 L"\r\n撤销命令 (PowerShell): " + LoadCommandLineForPowerShell(point) + L"\r\n\r\n建立: ";
    EXPECT_EQ(Report().substr(0, opening.size()), opening);

    Apply(point);
    EXPECT_EQ(StartTypeOf(alpha), static_cast<DWORD>(SERVICE_DEMAND_START));
    EXPECT_EQ(StartTypeOf(beta), static_cast<DWORD>(SERVICE_DISABLED));
    EXPECT_EQ(StartTypeOf(gamma), static_cast<DWORD>(SERVICE_AUTO_START));
    EXPECT_NE(Report().find(alpha.Name() + L" / Changed State - 自动   To 手动"), std::wstring::npos);
    // Going back is an apply like any other: it can be undone too.
    EXPECT_EQ(ListUndoPoints(ProfilePath(L"")).names.size(), 2u);

    // An apply that changes nothing makes none.
    Apply(point);
    EXPECT_EQ(ListUndoPoints(ProfilePath(L"")).names.size(), 2u);
    EXPECT_EQ(Report().find(L"撤销点: "), std::wstring::npos);
}

TEST_F(ProfileApplyTest, PreviewSendsNothingAndListsTheChangesTheApplyThenMakes) {
    WriteProfile(L"preview.ini", ExampleProfile(L"自动  ", L"手动  "));
    form.Create();
    form.Show();
    view.Combo4().SetText(L"preview.ini");
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(view.PreviewItem().Id(), 0), 0);
    // The preview says so first; then its report reads as the apply's.
    const std::wstring previewLine = std::wstring(kPreviewFirstLine) + L"\r\n\r\n";
    const std::wstring shown = Report();
    ASSERT_EQ(shown.substr(0, previewLine.size()), previewLine);
    const std::wstring preview = shown.substr(previewLine.size());
    lastReport.clear();
    EXPECT_EQ(StartTypeOf(alpha), static_cast<DWORD>(SERVICE_DEMAND_START));
    EXPECT_EQ(StartTypeOf(beta), static_cast<DWORD>(SERVICE_DISABLED));
    EXPECT_EQ(ListUndoPoints(ProfilePath(L"")).names.size(), 0u);
    EXPECT_NE(preview.find(L"设置: 2\r\n"), std::wstring::npos);

    Apply(L"preview.ini");
    std::wstring applied = Split(Report()).first;
    // The same lines, the preview's saying what would be done.
    for (size_t at = applied.find(L" / Changed State - "); at != std::wstring::npos;
         at = applied.find(L" / Changed State - ", at + 1))
        applied.replace(at, 19, L" / Would Change State - ");
    EXPECT_EQ(Split(preview).first, applied);
    EXPECT_EQ(StartTypeOf(alpha), static_cast<DWORD>(SERVICE_AUTO_START));
}

// A profile that disables what Wine's own system needs, applied from the
// window with the question's default answer: those keep their start types,
// the report lists them, and the rest of the profile is applied.
TEST_F(ProfileApplyTest, WhatTheSystemNeedsKeepsItsStartTypeByDefault) {
    form.Create();
    form.Show();
    form.GetServiceList(-1);
    std::wstring profile = L"[Ruxel Profile Data 0.1.4]\r\n";
    std::vector<std::pair<std::wstring, std::wstring>> needed;  // name, start type cell
    for (int row = 0; row < form.Table().RowCount(); ++row) {
        const std::wstring name = form.Table().Cell(row, kNameColumn);
        const bool essential = SameIgnoringCase(name, L"RpcSs") || SameIgnoringCase(name, L"PlugPlay") ||
                               SameIgnoringCase(name, L"EventLog");
        if (!essential && name != alpha.Name()) continue;
        if (essential) needed.emplace_back(name, form.Table().Cell(row, kStartColumn));
        profile += L"[" + name + L"]\r\n描述=" + form.Table().Cell(row, kDescriptionColumn) + L"\r\n启动状态=禁用  \r\n";
    }
    ASSERT_EQ(needed.size(), 3u) << "Wine's manager lists RpcSs, PlugPlay and EventLog";
    WriteProfile(L"off.ini", profile);
    prompter.answers = {PromptAnswer::No};
    Apply(L"off.ini");
    ASSERT_FALSE(prompter.shown.empty());
    EXPECT_EQ(prompter.shown[0].defaultButton, 2);
    EXPECT_EQ(StartTypeOf(alpha), static_cast<DWORD>(SERVICE_DISABLED));
    for (const auto& [name, cell] : needed) {
        SCOPED_TRACE(testing::PrintToString(name));
        EXPECT_EQ(StartTypeText(services.GetSvcConfig(name).StartType), cell);
        EXPECT_NE(Report().find(name + L" / Change Withheld"), std::wstring::npos) << testing::PrintToString(Report());
    }
    // Should the protection ever fail, the prefix the other tests share is put back.
    for (const auto& [name, cell] : needed)
        if (StartTypeText(services.GetSvcConfig(name).StartType) != cell)
            services.SetSvcConfig(name, -1, *StartTypeFromProfile(cell), -1);
}

namespace {

DWORD StartTypeOfName(const std::wstring& name) {
    const ScmHandle manager = OpenManager(SC_MANAGER_CONNECT);
    const ScmHandle service(OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_CONFIG));
    std::vector<BYTE> buffer(8192);
    DWORD needed = 0;
    if (!service || !QueryServiceConfigW(service.get(), reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data()), 8192,
                                         &needed))
        return DWORD(-1);
    return reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data())->dwStartType;
}

}  // namespace

// Sections named like per-user instances of what the system needs (Wine's
// own RpcSs, Eventlog, PlugPlay and Winmgmt) match nothing on a manager
// that has no such templates: nothing is asked, nothing changes, and each is
// listed as missing from this machine.
TEST_F(ProfileApplyTest, InstanceShapedSectionsOfEssentialServicesChangeNothing) {
    const std::vector<std::wstring> essentials{L"RpcSs", L"Eventlog", L"PlugPlay", L"Winmgmt"};
    std::wstring text = L"[Ruxel Profile Data 0.1.4]\r\n数量=4\r\n";
    std::vector<DWORD> before;
    for (const std::wstring& name : essentials) {
        text += L"[" + name + L"_0000]\r\n描述=" + name + L"\r\n启动状态=禁用  \r\n";
        before.push_back(StartTypeOfName(name));
        ASSERT_NE(before.back(), DWORD(-1)) << "Wine has " << testing::PrintToString(name);
    }
    WriteProfile(L"hostile.ini", text);
    Apply(L"hostile.ini");
    const std::wstring report = Report();
    EXPECT_TRUE(prompter.shown.empty()) << "nothing to ask about";
    EXPECT_NE(report.find(std::wstring(kNotOnMachineHeading) + L"4"), std::wstring::npos)
        << testing::PrintToString(report);
    for (size_t i = 0; i < essentials.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(essentials[i]));
        EXPECT_EQ(StartTypeOfName(essentials[i]), before[i]);
        EXPECT_NE(report.find(essentials[i] + L"_0000\r\n"), std::wstring::npos);
    }
    EXPECT_EQ(report.find(L"撤销点"), std::wstring::npos) << "nothing changed: no undo point";
}
