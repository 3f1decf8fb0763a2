// What the program vouches for when it applies a profile: an undo point it
// recorded may put back what its apply took past the system guard; a file
// only named like one, or one changed since, is guarded as any profile and
// the report says so. A profile where every user may write is not applied
// by a script, and the window says so first, with No as the default.
#include "ProfileWindowFixture.h"
#include "TestSeams.h"
#include "profiles/ProfileText.h"
#include "profiles/UndoPoints.h"
#include "support/FakeFolderSecurity.h"
#include "support/ScratchUndoRecords.h"

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct ProfileTrustTest : ProfileWindowFixture {
    ScratchUndoRecords records;
    FakeFolderSecurity security;

    void SetUp() override {
        api.services = ServicesTheSystemNeedsAndPlain(ProfilePath(L"off.ini"));
        Open();
        Form1TestSeam::SetProfileTrust(form, records.Records(), security);
    }
    ApplyOutcome Run(const std::wstring& name, RunMode mode, ApplyKind kind, std::wstring& report) {
        const ApplyOutcome outcome = form.ApplyProfile(ProfilePath(name), mode, kind);
        report = TakeReport(form);
        return outcome;
    }
    DWORD StartOf(const wchar_t* name) { return api.Find(name)->startType; }
    bool AskedToProtectTheSystem() const {
        return std::any_of(prompter.shown.begin(), prompter.shown.end(),
                           [](const Prompt& p) { return p.title == L"保护系统"; });
    }
};

const wchar_t* const kGuarded[] = {L"Disk", L"EventLog", L"Keeper"};

}  // namespace

// The guard keeps a boot driver from being moved to boot start: only the
// program's own record lets its undo point put one back there.
TEST_F(ProfileTrustTest, ARecordedUndoPointPutsBackWhatItsApplyTookACopyOfItDoesNot) {
    std::wstring report;
    prompter.answers = {PromptAnswer::Yes, PromptAnswer::Yes};  // make them too, and apply
    Run(L"off.ini", RunMode::Window, ApplyKind::Apply, report);
    for (const wchar_t* name : kGuarded) ASSERT_EQ(StartOf(name), DWORD{SERVICE_DISABLED}) << name;
    const std::vector<std::wstring> points = ListUndoPoints(ProfilePath(L"")).names;
    ASSERT_EQ(points.size(), 1u);
    const std::wstring point = points[0];

    // Its very bytes under another point's name: guarded as any profile, and said.
    const std::wstring copy = UndoPointName({2099, 1, 1, 0, 0, 0}, L"off.ini");
    WriteFileBytes(ProfilePath(copy), ReadFileBytes(ProfilePath(point)));
    const ApplyOutcome copied = Run(copy, RunMode::CommandLine, ApplyKind::Apply, report);
    EXPECT_EQ(copied.exitCode, 1);
    EXPECT_EQ(StartOf(L"Disk"), DWORD{SERVICE_DISABLED});
    EXPECT_EQ(report.rfind(std::wstring(kUnrecordedUndoPoint) + L"\r\n", 0), 0u) << testing::PrintToString(report);
    EXPECT_NE(report.find(L"为保护系统未更改: 1\r\n\r\nDisk / "), std::wstring::npos) << testing::PrintToString(report);

    // The point as the program wrote it puts it back, from the window
    // without the guard's question.
    prompter.shown.clear();
    const ApplyOutcome undone = Run(point, RunMode::Window, ApplyKind::Apply, report);
    EXPECT_EQ(undone.exitCode, 0) << testing::PrintToString(report);
    EXPECT_FALSE(AskedToProtectTheSystem());
    EXPECT_EQ(StartOf(L"Disk"), DWORD{SERVICE_BOOT_START});
    EXPECT_EQ(report.find(kUnrecordedUndoPoint), std::wstring::npos);
}

// Hand-written as the attack: named as a point of the future, with the
// start types its "apply" would have set, which anyone can read.
TEST_F(ProfileTrustTest, AForgedUndoPointIsCheckedAsAnyProfile) {
    std::wstring forged = L"[Ruxel Profile Data 0.1.4]\r\n";
    for (const auto& [name, now] : {std::pair{L"Disk", L"引导  "}, {L"EventLog", L"自动  "}, {L"Keeper", L"自动  "}})
        forged += L"[" + std::wstring(name) + L"]\r\n启动状态=禁用  \r\n应用为=" + now + L"\r\n";
    forged += L"[Plain]\r\n启动状态=引导  \r\n";
    const std::wstring name = UndoPointName({2099, 1, 1, 0, 0, 0}, L"fleet.ini");
    WriteFileBytes(ProfilePath(name), ToProfileBytes(forged));

    std::wstring report;
    const ApplyOutcome check = Run(name, RunMode::Window, ApplyKind::Preview, report);
    EXPECT_EQ(check.checkExitCode, 1);
    EXPECT_NE(report.find(std::wstring(L"\r\n\r\n") + kUnrecordedUndoPoint + L"\r\n\r\n建立: "), std::wstring::npos)
        << testing::PrintToString(report);
    EXPECT_NE(report.find(L"为保护系统未更改: 3"), std::wstring::npos) << testing::PrintToString(report);

    const ApplyOutcome load = Run(name, RunMode::CommandLine, ApplyKind::Apply, report);
    EXPECT_EQ(load.exitCode, 1);
    EXPECT_EQ(StartOf(L"Disk"), DWORD{SERVICE_BOOT_START});
    EXPECT_EQ(StartOf(L"EventLog"), DWORD{SERVICE_AUTO_START});
    EXPECT_EQ(StartOf(L"Keeper"), DWORD{SERVICE_AUTO_START});

    // The window asks about them, No the default.
    prompter.shown.clear();
    prompter.answers = {PromptAnswer::No, PromptAnswer::No};
    Run(name, RunMode::Window, ApplyKind::Apply, report);
    EXPECT_TRUE(AskedToProtectTheSystem());
    EXPECT_EQ(StartOf(L"EventLog"), DWORD{SERVICE_AUTO_START});
}

TEST_F(ProfileTrustTest, AProfileEveryUserMayWriteIsNotAppliedByAScript) {
    const std::wstring folder = ProfilePath(L"");
    security.lists[folder.substr(0, folder.size() - 1)] = L"D:AI(A;ID;FA;;;BA)(A;ID;0x1301bf;;;AU)";
    std::wstring report;
    const ApplyOutcome load = Run(L"off.ini", RunMode::CommandLine, ApplyKind::Apply, report);
    EXPECT_EQ(load.exitCode, 1);
    EXPECT_EQ(api.CallCount("ChangeServiceConfig"), 0);
    EXPECT_TRUE(ListUndoPoints(folder).names.empty());
    for (const std::wstring& part : {folder.substr(0, folder.size() - 1), std::wstring(L"Authenticated Users"),
                                     std::wstring(L"icacls")})
        EXPECT_NE(report.find(part), std::wstring::npos) << testing::PrintToString(report);

    // A preview reads and changes nothing: it goes on.
    const ApplyOutcome check = Run(L"off.ini", RunMode::Window, ApplyKind::Preview, report);
    EXPECT_EQ(check.checkExitCode, 1) << "withheld changes, not a refusal";
    EXPECT_NE(report.find(L"Plain / Would Change State"), std::wstring::npos) << testing::PrintToString(report);

    // The window says so first; No, the default, changes nothing.
    prompter.shown.clear();
    prompter.answers = {PromptAnswer::No, PromptAnswer::No};
    Run(L"off.ini", RunMode::Window, ApplyKind::Apply, report);
    ASSERT_EQ(prompter.shown.size(), 2u);
    const Prompt& question = prompter.shown[1];
    EXPECT_EQ(question.text.rfind(L"注意: 配置文件夹可被所有用户写入", 0), 0u) << testing::PrintToString(question.text);
    EXPECT_EQ(question.defaultButton, 2);
    EXPECT_EQ(question.icon, PromptIcon::Exclamation);
    EXPECT_EQ(api.CallCount("ChangeServiceConfig"), 0);
    EXPECT_EQ(StartOf(L"Plain"), DWORD{SERVICE_DEMAND_START});
}
