// How an apply from the window starts: its progress panel shows before the
// services are read and counts the profile's entries, and the apply is asked
// about first, naming what it changes and what already matches; No changes
// nothing. A preview, or an apply with nothing to change, asks nothing.
// (The command line asks nothing either: CommandLineTest.)
#include "ProfileWindowFixture.h"
#include "TestSeams.h"
#include "profiles/UndoPoints.h"

#include <regex>

using namespace varnicle;
using namespace varnicle::test;

namespace {

constexpr wchar_t kQuestion[] =
    L"配置文件 four.ini 将更改 2 个服务的启动类型, 另有 1 个已相同。\r\n"
    L"更改前会先保存撤销点, 之后可用它恢复现在的启动类型。\r\n\r\n是否继续?";

struct ApplyStartTest : ProfileWindowFixture {
    // Ten services on demand; a profile of four entries: Svc1 and Svc3 to be
    // disabled, Svc2 as it is, and one this machine lacks.
    void SetUp() override {
        for (int i = 0; i < 10; ++i) api.services.push_back(MakeService(L"Svc" + std::to_wstring(i)));
        std::wstring profile = L"[Ruxel Profile Data 0.1.4]\r\n数量=4\r\n";
        for (const auto& [name, start] : {std::pair{L"Svc1", L"禁用  "}, {L"Svc2", L"手动  "}, {L"Svc3", L"禁用  "},
                                          {L"NotHere", L"禁用  "}})
            profile += L"[" + std::wstring(name) + L"]\r\n描述=显示 " + name + L"\r\n启动状态=" + start + L"\r\n";
        WriteFileBytes(ProfilePath(L"four.ini"), ToProfileBytes(profile));
        WriteFileBytes(ProfilePath(L"same.ini"), ToProfileBytes(L"[Ruxel Profile Data 0.1.4]\r\n[Svc2]\r\n描述=显示 Svc2\r\n"
                                                                L"启动状态=手动  \r\n"));
        Open();
    }
    std::wstring Apply(const wchar_t* name, ApplyKind kind = ApplyKind::Apply) {
        form.ApplyProfile(ProfilePath(name), RunMode::Window, kind);
        return TakeReport(form);
    }
    DWORD StartOf(const wchar_t* name) { return api.Find(name)->startType; }
};

}  // namespace

TEST_F(ApplyStartTest, ThePanelShowsBeforeTheReadAndCountsTheProfilesEntries) {
    bool visibleAtRead = false;
    std::wstring stepLineAtRead;
    api.beforeEnum = [&](int) {
        if (!stepLineAtRead.empty()) return;
        visibleAtRead = IsWindowVisible(view.Frame4().Handle()) != FALSE;
        stepLineAtRead = view.Label5(0).Text();
    };
    std::vector<std::wstring> stepLines;
    TextWatch watch(view.Label5(0).Handle(), [&](const std::wstring& text) { stepLines.push_back(text); });
    Apply(L"four.ini");

    EXPECT_TRUE(visibleAtRead) << "the panel was not shown when the services were read";
    EXPECT_EQ(stepLineAtRead, L"打开服务文件 0 / 4");
    ASSERT_FALSE(stepLines.empty());
    // Every line counts the entries; the three this machine has are reached in turn.
    int last = 0;
    const std::wregex line(L"打开服务文件 (\\d+) / 4");
    for (const std::wstring& text : stepLines) {
        std::wsmatch match;
        ASSERT_TRUE(std::regex_match(text, match, line)) << testing::PrintToString(text);
        const int reached = std::stoi(match[1].str());
        EXPECT_GE(reached, last);
        last = reached;
    }
    EXPECT_EQ(last, 3);
}

TEST_F(ApplyStartTest, AsksFirstNamingWhatChangesAndWhatMatchesYesApplies) {
    // The question is read over the table just read, not over a blank.
    bool tableShown = false;
    int rowsShown = 0;
    prompter.whileShown = [&](const Prompt&) {
        tableShown = form.Table().Frame1.Visible();
        rowsShown = form.Table().RowCount();
    };
    const std::wstring report = Apply(L"four.ini");
    EXPECT_TRUE(tableShown);
    EXPECT_EQ(rowsShown, 10);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0], (Prompt{kQuestion, L"应用配置文件", PromptIcon::Question, PromptButtons::YesNo, 1}));
    EXPECT_EQ(StartOf(L"Svc1"), DWORD{SERVICE_DISABLED});
    EXPECT_EQ(StartOf(L"Svc3"), DWORD{SERVICE_DISABLED});
    EXPECT_NE(report.find(L"设置: 2"), std::wstring::npos) << testing::PrintToString(report);
    EXPECT_EQ(ListUndoPoints(ProfilePath(L"")).names.size(), 1u);
}

TEST_F(ApplyStartTest, NoEndsTheApplyWithNothingChangedAndNoUndoPoint) {
    prompter.answers = {PromptAnswer::No};
    const std::wstring report = Apply(L"four.ini");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(api.CallCount("ChangeServiceConfig"), 0);
    EXPECT_EQ(StartOf(L"Svc1"), DWORD{SERVICE_DEMAND_START});
    EXPECT_EQ(ListUndoPoints(ProfilePath(L"")).names.size(), 0u);
    EXPECT_EQ(report, L"") << "no report";
    // The window is as before the apply, the table read again.
    EXPECT_TRUE(IsWindowEnabled(form.Handle()));
    EXPECT_TRUE(form.Table().Frame1.Visible());
    EXPECT_TRUE(view.Frame2().Enabled());
    EXPECT_FALSE(view.Frame4().Visible());
    EXPECT_EQ(form.Table().RowCount(), 10);
    EXPECT_FALSE(Form1TestSeam::Run(form).Active());
}

TEST_F(ApplyStartTest, OnlyAnApplyThatChangesSomethingAsks) {
    struct Case {
        const wchar_t* profile;
        ApplyKind kind;
        size_t questions;
    };
    for (const Case c : {Case{L"four.ini", ApplyKind::Preview, 0}, Case{L"same.ini", ApplyKind::Apply, 0},
                         Case{L"four.ini", ApplyKind::Apply, 1}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.profile)) + (c.kind == ApplyKind::Preview ? " preview" : ""));
        prompter.shown.clear();
        const std::wstring report = Apply(c.profile, c.kind);
        EXPECT_EQ(prompter.shown.size(), c.questions);
        EXPECT_FALSE(report.empty()) << "the report shows";
    }
}
