// Command lines run by scripts: rights asked only where a change needs
// them (read through the environment port, which can say "not elevated"),
// and the console companion's report on standard output.
#include "ProfileWindowFixture.h"
#include "platform/RightsTexts.h"
#include "support/StandardStreamCapture.h"

#include <string>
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
    // window it left open is closed, which ends it.
    int Run(const std::wstring& commandLine, bool reportsToStandardOutput = false) {
        Form1 program{services, prompter};
        program.SetEnvironment(environment);
        program.SetReportsToStandardOutput(reportsToStandardOutput);
        environment.commandLine = commandLine;
        program.Create();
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

// Not elevated: an apply stops before anything, with the reason and how to
// run it, and a save beside it does not run either.
TEST_F(ScriptRunsTest, LoadWithoutElevationChangesNothingAndEndsWithOne) {
    api.services = {MakeService(L"One")};
    Profile(L"off.ini", L"禁用  ");
    environment.elevated = false;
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
    EXPECT_EQ(api.CallCount("EnumServicesStatusEx"), 0) << "not even read";
    EXPECT_EQ(api.Find(L"One")->startType, DWORD{SERVICE_DEMAND_START});
    EXPECT_EQ(FilesInProfileFolder(), std::vector<std::wstring>{L"off.ini"}) << "no undo point, no save";

    // Elevated, the same line applies.
    environment.elevated = true;
    prompter.shown.clear();
    EXPECT_EQ(Run(L"Load=off.ini"), 0);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(api.Find(L"One")->startType, DWORD{SERVICE_DISABLED});
}

// Reading needs no administrator: a check, a save and an export run as they
// do elevated.
TEST_F(ScriptRunsTest, CheckSaveAndExportRunWithoutElevation) {
    api.services = {MakeService(L"One")};
    Profile(L"same.ini", L"手动  ");
    Profile(L"drift.ini", L"自动  ");
    environment.elevated = false;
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
