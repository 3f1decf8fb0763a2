// Command lines run by scripts: what may be changed decided by the manager
// (whose refusal it is worded through the environment port, which can say
// "no administrator"), the console companion's report on standard output,
// and its console's Ctrl+C turned into the run's cancel.
#include "ProfileWindowFixture.h"
#include "platform/ConsoleBreaks.h"
#include "platform/RightsTexts.h"
#include "platform/SystemErrors.h"
#include "service/SvcCodes.h"
#include "support/StandardStreamCapture.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

constexpr wchar_t kHeader[] = L"[Ruxel Profile Data 0.1.4]\r\n";

struct ScriptRunsTest : ProfileWindowFixture {
    void Profile(const std::wstring& name, const std::wstring& oneStarts) {
        WriteFileBytes(ProfilePath(name), ToProfileBytes(kHeader + std::wstring(L"[One]\r\n描述=显示 One\r\n启动状态=") +
                                                        oneStarts + L"\r\n"));
    }
    // One run of the program in a window of its own; its exit code. A report
    // window it left open is closed, which ends it. `watch`, given the
    // program before its run, may keep what watches it in the returned object.
    int Run(const std::wstring& commandLine, bool reportsToStandardOutput = false,
            const std::function<std::shared_ptr<void>(Form1&)>& watch = {}) {
        Form1 program{services, prompter};
        program.SetEnvironment(environment);
        program.SetReportsToStandardOutput(reportsToStandardOutput);
        environment.commandLine = commandLine;
        program.Create();
        const std::shared_ptr<void> watching = watch ? watch(program) : nullptr;
        program.Show();
        ui::Form::DoEvents();
        reportWindow = TakeReport(program);
        ui::Form::DoEvents();
        EXPECT_EQ(program.Handle(), nullptr) << "the run ended";
        return program.ExitCode();
    }
    std::vector<std::wstring> FilesInProfileFolder() const {
        std::vector<std::wstring> names;
        for (const auto& entry : std::filesystem::directory_iterator(ProfilePath(L"")))
            names.push_back(entry.path().filename().wstring());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::wstring reportWindow;  // the text of the report window the last run showed
};

}  // namespace

// The rights a standard user has on a service by default: reading it.
constexpr DWORD kReadRights = SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | SERVICE_ENUMERATE_DEPENDENTS |
                              SERVICE_INTERROGATE | SERVICE_USER_DEFINED_CONTROL | READ_CONTROL;

// No administrator, and the manager refuses the change of every service
// the profile changes: nothing is changed (no undo point), the reason and
// how to run it are said, 1. A save beside it only reads, and is made.
TEST_F(ScriptRunsTest, LoadRefusedEveryChangeForRightsChangesNothingAndEndsWithOne) {
    api.services = {MakeService(L"One")};
    api.Find(L"One")->granted = kReadRights;
    Profile(L"off.ini", L"禁用  ");
    environment.administrator = false;
    for (const wchar_t* line : {L"Load=off.ini", L"Save=before.ini Load=off.ini"}) {
        SCOPED_TRACE(testing::PrintToString(line));
        prompter.shown.clear();
        EXPECT_EQ(Run(line), 1);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, kLoadNeedsAdministratorText);
        EXPECT_EQ(prompter.shown[0].text.rfind(L"需要管理员权限", 0), 0u);
        EXPECT_EQ(prompter.shown[0].icon, PromptIcon::Error);
        EXPECT_TRUE(reportWindow.empty());
    }
    EXPECT_EQ(api.CallCount("ChangeServiceConfig"), 0);
    EXPECT_EQ(api.Find(L"One")->startType, DWORD{SERVICE_DEMAND_START});
    EXPECT_EQ(FilesInProfileFolder(), (std::vector<std::wstring>{L"before.ini", L"off.ini"})) << "no undo point";

    // Given the right on the service, the same user's line applies: the
    // manager decides, not the token.
    api.Find(L"One")->granted = kReadRights | SERVICE_CHANGE_CONFIG;
    prompter.shown.clear();
    EXPECT_EQ(Run(L"Load=off.ini"), 0);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(api.Find(L"One")->startType, DWORD{SERVICE_DISABLED});
}

// An administrator refused every change (services that refuse even
// administrators): each refusal on its line as the service's own, 1; the
// advice to run as administrator would not help.
TEST_F(ScriptRunsTest, AnAdministratorRefusedEveryChangeGetsTheReportNotTheAdvice) {
    api.services = {MakeService(L"One")};
    api.Find(L"One")->granted = kReadRights;
    Profile(L"off.ini", L"禁用  ");
    environment.administrator = true;
    EXPECT_EQ(Run(L"Load=off.ini"), 1);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_NE(reportWindow.find(L"One / " + SystemErrorLine(ERROR_ACCESS_DENIED) + L" " + kRefusedByServiceLine),
              std::wstring::npos)
        << testing::PrintToString(reportWindow);
    EXPECT_EQ(api.Find(L"One")->startType, DWORD{SERVICE_DEMAND_START});
}

// Reading needs no administrator: a check, a save and an export run as they
// do for one.
TEST_F(ScriptRunsTest, CheckSaveAndExportRunWithoutAdministrator) {
    api.services = {MakeService(L"One")};
    for (FakeService& s : api.services) s.granted = kReadRights;
    Profile(L"same.ini", L"手动  ");
    Profile(L"drift.ini", L"自动  ");
    environment.administrator = false;
    EXPECT_EQ(Run(L"Check=same.ini"), 0);
    EXPECT_EQ(Run(L"Check=drift.ini"), 3);
    EXPECT_EQ(Run(L"Save=saved.ini"), 0);
    EXPECT_NE(ProfileText(L"saved.ini").find(L"[One]"), std::wstring::npos);
    EXPECT_EQ(Run(L"Export=same.ini"), 0);
    EXPECT_TRUE(FileExists(ProfilePath(L"same.yml")));
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(api.CallCount("ChangeServiceConfig"), 0);
}

// The companion: the apply's report on standard output, no report window,
// and the run ends at once with the apply's code.
TEST_F(ScriptRunsTest, TheCompanionsApplyReportGoesToStandardOutput) {
    api.services = {MakeService(L"One")};
    Profile(L"off.ini", L"禁用  ");
    StandardStreamCapture out(STD_OUTPUT_HANDLE, StandardStreamCapture::To::Pipe);
    EXPECT_EQ(Run(L"Load=off.ini", true), 0);
    EXPECT_TRUE(reportWindow.empty()) << "no report window";
    const std::string first = out.Written();
    const std::wstring report = DecodedAsReadersDo(first);
    EXPECT_EQ(report.rfind(L"撤销点: 撤销点 ", 0), 0u) << testing::PrintToString(report);
    EXPECT_NE(report.find(L"\r\nOne / Changed State - 手动   To 禁用"), std::wstring::npos)
        << testing::PrintToString(report);
    EXPECT_EQ(api.Find(L"One")->startType, DWORD{SERVICE_DISABLED});
    EXPECT_TRUE(prompter.shown.empty());

    // A profile that is none: its line on standard output, exit code 1.
    WriteFileBytes(ProfilePath(L"junk.ini"), "no profile at all");
    EXPECT_EQ(Run(L"Load=junk.ini", true), 1);
    EXPECT_TRUE(reportWindow.empty());
    const std::wstring both = DecodedAsReadersDo(first + out.Written());
    EXPECT_NE(both.find(L"不是配置文件", report.size()), std::wstring::npos) << testing::PrintToString(both);
}

// Started with no standard output (detached), the companion's report shows
// in the report window, which closes by itself, as the .exe's does.
TEST_F(ScriptRunsTest, WithoutStandardOutputTheCompanionShowsTheReportWindow) {
    api.services = {MakeService(L"One")};
    Profile(L"same.ini", L"手动  ");
    const StandardStreamCapture none(STD_OUTPUT_HANDLE, StandardStreamCapture::To::Nothing);
    EXPECT_EQ(Run(L"Load=same.ini", true), 0);
    EXPECT_EQ(reportWindow.rfind(L"建立: 1/N/A", 0), 0u) << testing::PrintToString(reportWindow);
}

// Ctrl+C at the companion's console while an apply changes twelve services:
// the handler, called as the system calls it (on a thread of its own) as the
// sixth is named, cancels the run as the Cancel button does. The changes
// already under way are finished and reported, none after them is made, the
// report goes to standard output, and the run ends with 1.
TEST_F(ScriptRunsTest, CtrlCAtTheConsoleCancelsTheApplyAfterTheChangesInFlight) {
    std::wstring sections;
    for (int i = 0; i < 12; ++i) {
        const std::wstring name = L"S" + std::to_wstring(10 + i);
        api.services.push_back(MakeService(name));
        sections += L"[" + name + L"]\r\n描述=显示 " + name + L"\r\n启动状态=禁用  \r\n";
    }
    WriteFileBytes(ProfilePath(L"off.ini"), ToProfileBytes(kHeader + sections));
    StandardStreamCapture out(STD_OUTPUT_HANDLE, StandardStreamCapture::To::Pipe);
    StandardStreamCapture error(STD_ERROR_HANDLE, StandardStreamCapture::To::Pipe);
    BOOL handled = FALSE;
    const int code = Run(L"Load=off.ini", true, [&](Form1& program) {
        const Form1View running(program);
        return std::make_shared<TextWatch>(running.Label5(1).Handle(), [&](const std::wstring& name) {
            if (name == L"S15" && !handled)
                std::thread([&] { handled = ConsoleBreaks::Handle(CTRL_C_EVENT); }).join();
        });
    });
    EXPECT_EQ(handled, TRUE);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(reportWindow.empty()) << "the report went to standard output";
    const std::wstring report = DecodedAsReadersDo(out.Written());
    EXPECT_NE(report.find(L"User Canceled"), std::wstring::npos) << testing::PrintToString(report);
    int changed = 0;
    for (const FakeService& s : api.services) {
        const bool reported = report.find(s.name + L" / Changed State - 手动   To 禁用") != std::wstring::npos;
        EXPECT_EQ(reported, s.startType == SERVICE_DISABLED) << testing::PrintToString(s.name);
        changed += reported ? 1 : 0;
    }
    EXPECT_GE(changed, 6) << "the rows up to the Ctrl+C";
    EXPECT_LT(changed, 12) << "the Ctrl+C stopped nothing";
    EXPECT_NE(DecodedAsReadersDo(error.Written()).find(L"Load=off.ini: 退出代码 1"), std::wstring::npos);
    // The run is over: the console's next Ctrl+C is the system's again.
    EXPECT_EQ(ConsoleBreaks::Handle(CTRL_C_EVENT), FALSE);
}
