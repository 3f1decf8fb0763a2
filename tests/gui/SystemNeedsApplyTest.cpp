// An apply from the window that would take away what the system needs to
// start (a boot driver, an essential service, one whose failure is critical)
// asks first, all of them in one question; No, the default, leaves them and
// applies the rest. The preview lists them without asking.
#include "ProfileWindowFixture.h"
#include "TestSeams.h"
#include "platform/SystemErrors.h"
#include "service/SvcCodes.h"

#include <system_error>
#include <thread>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct SystemNeedsApplyTest : ProfileWindowFixture {
    void SetUp() override {
        api.services = ServicesTheSystemNeedsAndPlain(ProfilePath(L"off.ini"));
        Open();
    }
    std::wstring Run(ApplyKind kind) {
        form.ApplyProfile(ProfilePath(L"off.ini"), RunMode::Window, kind);
        return TakeReport(form);
    }
    DWORD StartOf(const wchar_t* name) { return api.Find(name)->startType; }
};

}  // namespace

TEST_F(SystemNeedsApplyTest, TheDefaultAnswerLeavesThemAndAppliesTheRest) {
    prompter.answers = {PromptAnswer::No};
    const std::wstring report = Run(ApplyKind::Apply);
    ASSERT_EQ(prompter.shown.size(), 2u) << "this question, then the apply's own";
    const Prompt& question = prompter.shown[0];
    EXPECT_EQ(question.buttons, PromptButtons::YesNo);
    EXPECT_EQ(question.defaultButton, 2) << "No is the default";
    for (const wchar_t* line : {L"Disk  (引导 -> 禁用)", L"EventLog  (自动 -> 禁用)", L"Keeper  (自动 -> 禁用)"})
        EXPECT_NE(question.text.find(line), std::wstring::npos) << testing::PrintToString(question.text);
    EXPECT_EQ(question.text.find(L"Plain"), std::wstring::npos);

    EXPECT_EQ(StartOf(L"Disk"), DWORD{SERVICE_BOOT_START});
    EXPECT_EQ(StartOf(L"EventLog"), DWORD{SERVICE_AUTO_START});
    EXPECT_EQ(StartOf(L"Keeper"), DWORD{SERVICE_AUTO_START});
    EXPECT_EQ(StartOf(L"Plain"), DWORD{SERVICE_DISABLED});
    EXPECT_NE(report.find(L"为保护系统未更改: 3"), std::wstring::npos) << testing::PrintToString(report);
    EXPECT_TRUE(IsWindowEnabled(form.Handle()));
}

TEST_F(SystemNeedsApplyTest, YesMakesThemToo) {
    prompter.answers = {PromptAnswer::Yes};
    const std::wstring report = Run(ApplyKind::Apply);
    for (const wchar_t* name : {L"Disk", L"EventLog", L"Keeper", L"Plain"})
        EXPECT_EQ(StartOf(name), DWORD{SERVICE_DISABLED}) << name;
    EXPECT_EQ(report.find(L"为保护系统未更改"), std::wstring::npos);
}

TEST_F(SystemNeedsApplyTest, ThePreviewListsThemAndAsksNothing) {
    const std::wstring report = Run(ApplyKind::Preview);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_NE(report.find(L"为保护系统未更改: 3"), std::wstring::npos) << testing::PrintToString(report);
    EXPECT_EQ(api.CallCount("ChangeServiceConfig"), 0);
}

// Not about what the system needs, but over the same services: the threads
// of an apply's changes cannot all be started. The run ends at once, nothing
// is changed, and its report says why for every change, as failed.
TEST_F(SystemNeedsApplyTest, ChangeThreadsThatCannotStartEndTheRunWithEveryChangeFailed) {
    size_t started = 0;
    Form1TestSeam::SetChangeThreadStarter(form, [&](std::function<void()> work) {
        if (++started == 2) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::jthread(std::move(work));
    });
    prompter.answers = {PromptAnswer::Yes};  // make them all
    const std::wstring report = Run(ApplyKind::Apply);
    EXPECT_EQ(api.CallCount("ChangeServiceConfig"), 0);
    for (const wchar_t* name : {L"Disk", L"EventLog", L"Keeper", L"Plain"}) {
        EXPECT_NE(report.find(std::wstring(name) + L" / " + SystemErrorText(ERROR_TOO_MANY_TCBS).substr(0, 4)),
                  std::wstring::npos)
            << name << testing::PrintToString(report);
    }
    EXPECT_NE(report.find(L"错误: 4"), std::wstring::npos) << testing::PrintToString(report);
    EXPECT_TRUE(IsWindowEnabled(form.Handle())) << "the window is usable again";
    EXPECT_FALSE(Form1TestSeam::Run(form).Active());
}
