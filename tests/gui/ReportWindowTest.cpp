// The report window of a profile run: a preview says that it changed
// nothing, an apply's report opens with its undo point (which the profile
// list offers as soon as the report shows), and the report can be searched
// (Ctrl+F) and saved as a text file (Ctrl+S). Keys come through the thread's
// input queue, as a user's do.
#include "InputDriving.h"
#include "ProfileWindowFixture.h"
#include "TestSeams.h"
#include "WindowPicture.h"
#include "platform/SystemErrors.h"
#include "platform/Win32Environment.h"
#include "profiles/CommandLine.h"
#include "profiles/UndoPoints.h"
#include "service/NTServiceControl.h"
#include "service/SvcCodes.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

// Drives the report window with keys and clicks and compares what its controls, the fake services,
// the recorded prompts and the files on disk then hold. Some tests reach the report through a real
// preview, apply or Load= command line; the others put a text of their own into it with
// OpenReport. Keys go to whatever has the focus, so a test focuses a control of the report before
// its first key. TakeReport ends one report before the next is opened.
constexpr wchar_t kHeader[] = L"[Ruxel Profile Data 0.1.4]\r\n";
constexpr char kBom[] = "\xEF\xBB\xBF";

struct ReportWindowTest : ProfileWindowFixture {
    // One and Two, both on demand, and a profile "work.ini" that sets One to
    // automatic and leaves Two as it is.
    void SetUp() override {
        // No window is opened here: a test either calls Open or creates the form itself after
        // setting a command line.
        api.services = {MakeService(L"One"), MakeService(L"Two")};
        WriteFileBytes(ProfilePath(L"work.ini"),
                       ToProfileBytes(kHeader + std::wstring(L"[One]\r\n描述=显示 One\r\n启动状态=自动  \r\n"
                                                             L"[Two]\r\n描述=显示 Two\r\n启动状态=手动  \r\n")));
    }
    // Opens the main form only if it has no window yet, so a test can show several reports one
    // after another. The reference belongs to the report now open; fetch it again after
    // TakeReport.
    ReportWindow& OpenReport(const std::wstring& text, const ReportAbout& about = {}) {
        if (!form.Handle()) Open();
        Form1TestSeam::ShowReport(form, text, RunMode::Window, about);
        EXPECT_TRUE(form.Report() && form.Report()->IsOpen());
        return *form.Report();
    }
    // Unlike a split that drops the end, this keeps an empty last line: "a\r\n" gives "a" and "",
    // and an empty text gives one empty line. The result therefore has at least one entry.
    static std::vector<std::wstring> Lines(const std::wstring& text) {
        std::vector<std::wstring> lines;
        for (size_t start = 0;;) {
            const size_t end = text.find(L"\r\n", start);
            lines.push_back(text.substr(start, end == std::wstring::npos ? end : end - start));
            if (end == std::wstring::npos) return lines;
            start = end + 2;
        }
    }
    std::vector<std::wstring> ProfileListNames() const {
        std::vector<std::wstring> names;
        for (int i = 0; i < view.Combo4().ListCount(); ++i) names.push_back(view.Combo4().List(i));
        return names;
    }
    // Start and length as one pair, so that a single comparison covers both and a failure prints
    // both.
    static std::pair<int, int> Selection(const ReportWindow& report) {
        return {report.Text1.SelStart(), report.Text1.SelLength()};
    }
    // Stops at the first character that could not be typed, which leaves the earlier ones in the
    // control.
    static bool Type(std::wstring_view text) {
        for (const wchar_t c : text)
            if (!TypeCharacter(c)) return false;
        return true;
    }
    static void KeepPicture(HWND window, const std::wstring& name) { KeepWindowPicture(window, name); }
};

// The bytes a saved report holds: the mark, then the text in UTF-8 (the
// narrow literals of these sources are UTF-8).
std::string Saved(const char* utf8) { return std::string(kBom) + utf8; }

}  // namespace

TEST_F(ReportWindowTest, PreviewSaysNothingWasChangedAndAnApplyOpensWithItsUndoPoint) {
    Open();
    view.Combo4().SetText(L"work.ini");
    // A menu choice arrives as WM_COMMAND with the item's id in the low word and 0 in the high
    // word. SendMessageW returns after the handler has run, so the report can be looked at on the
    // next line.
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(view.PreviewItem().Id(), 0), 0);
    ASSERT_TRUE(form.Report() && form.Report()->IsOpen());
    EXPECT_EQ(form.Report()->Text(), L"预览 - 系统服务配置");
    const std::vector<std::wstring> preview = Lines(form.Report()->Text1.Text());
    ASSERT_GE(preview.size(), 3u);
    EXPECT_EQ(preview[0], L"预览: 未更改任何服务。");
    EXPECT_EQ(preview[1], L"");
    EXPECT_EQ(preview[2], L"建立: 2/N/A");  // the rest as an apply's report reads
    TakeReport(form);
    EXPECT_EQ(api.Find(L"One")->startType, DWORD{SERVICE_DEMAND_START});
    // The list still holds just the profile: a preview leaves no undo point behind.
    EXPECT_EQ(ProfileListNames(), std::vector<std::wstring>{L"work.ini"});

    // The same profile is now applied for real, so the two reports differ in their opening but
    // share the "建立" line.
    Click(view.Command3(Form1::kOpen));
    ASSERT_TRUE(form.Report() && form.Report()->IsOpen());
    const ReportWindow& report = *form.Report();
    EXPECT_EQ(report.Text(), L"系统服务配置");
    // Read from the profile folder itself, not from the window, so the name in the report is
    // checked against what is on disk.
    const ProfileListing points = ListUndoPoints(ProfilePath(L""));
    ASSERT_EQ(points.names.size(), 1u);
    const std::wstring& point = points.names[0];
    const std::vector<std::wstring> lines = Lines(report.Text1.Text());
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], L"撤销点: " + point);
    EXPECT_EQ(lines[1], L"撤销命令: " + LoadCommandLine(point));
    EXPECT_EQ(lines[2], L"撤销命令 (PowerShell): " + LoadCommandLineForPowerShell(point));
    EXPECT_EQ(lines[3], L"");
    EXPECT_EQ(lines[4], L"建立: 2/N/A");
    // While the report shows, the profile list already offers the point,
    // and the name typed stays.
    const std::vector<std::wstring> names = ProfileListNames();
    EXPECT_NE(std::find(names.begin(), names.end(), point), names.end()) << testing::PrintToString(names);
    EXPECT_NE(std::find(names.begin(), names.end(), L"work.ini"), names.end());
    EXPECT_EQ(view.Combo4().Text(), L"work.ini");
    TakeReport(form);
    // Together with the on-demand check after the preview, this shows that the apply, and not the
    // preview, changed One.
    EXPECT_EQ(api.Find(L"One")->startType, DWORD{SERVICE_AUTO_START});
}

TEST_F(ReportWindowTest, CommandLineApplyReportOpensWithItsUndoPointAndASearchStopsItsCountdown) {
    // The command line has to be in place before Create and Show, since this run starts from it
    // and not from a click.
    environment.commandLine = L"Load=work.ini";
    form.Create();
    form.Show();
    ui::Form::DoEvents();
    ASSERT_TRUE(form.Report() && form.Report()->IsOpen());
    EXPECT_EQ(form.Report()->Text(), L"系统服务配置");
    const ProfileListing points = ListUndoPoints(ProfilePath(L""));
    ASSERT_EQ(points.names.size(), 1u);
    // Someone searching reads: the report no longer closes by itself.
    ReportWindow& dialog = *form.Report();
    // Asserted first, because a countdown that never started would also show 0 after Ctrl+F and
    // prove nothing.
    ASSERT_EQ(dialog.SecondsLeft(), 30);
    ASSERT_TRUE(FocusControl(dialog.Handle(), dialog.Text1.Handle()));
    ASSERT_TRUE(PressKey('F', VK_CONTROL));
    EXPECT_EQ(dialog.SecondsLeft(), 0);
    EXPECT_FALSE(ReportWindowTestSeam::Countdown(dialog).Enabled());
    EXPECT_EQ(dialog.Command2.Text(), L"&Close");
    const std::wstring report = TakeReport(form);
    // Compared as one string, so the order of the undo lines, the blank line and the start of the
    // usual report are checked together. If the report is shorter, substr just returns less and
    // the comparison fails with the text printed.
    const std::wstring opening = L"撤销点: " + points.names[0] + L"\r\n撤销命令: " + LoadCommandLine(points.names[0]) +
                                 L"\r\n撤销命令 (PowerShell): " + LoadCommandLineForPowerShell(points.names[0]) +
                                 L"\r\n\r\n建立: 2/N/A\r\n";
    EXPECT_EQ(report.substr(0, opening.size()), opening) << testing::PrintToString(report);
    ui::Form::DoEvents();
}

TEST_F(ReportWindowTest, CtrlFFindsTheNextMatchWithoutRegardToCaseWrapsAndSaysWhenThereIsNone) {
    const std::wstring text = L"建立: 3/3\r\n\r\nAlpha / Matched\r\nbeta / Changed\r\nBETA / 服务\r\n";
    // wstring::find minds case, so it tells the two places apart: beta is at 28 and BETA at 44.
    // The search typed below is "Beta", which matches neither exactly and so has to ignore case to
    // find them.
    const size_t first = text.find(L"beta");
    const size_t second = text.find(L"BETA");
    ReportWindow& report = OpenReport(text);
    EXPECT_FALSE(report.Text2.Visible());
    ASSERT_TRUE(FocusControl(report.Handle(), report.Text1.Handle()));
    ASSERT_TRUE(PressKey('F', VK_CONTROL));
    ASSERT_TRUE(report.Text2.Visible());
    EXPECT_TRUE(report.Command3.Visible());
    EXPECT_EQ(GetFocus(), report.Text2.Handle());

    ASSERT_TRUE(Type(L"Beta"));
    EXPECT_EQ(report.Text2.Text(), L"Beta");
    ASSERT_TRUE(PressKey(VK_RETURN));
    EXPECT_EQ(Selection(report), std::make_pair(static_cast<int>(first), 4));
    EXPECT_EQ(GetFocus(), report.Text2.Handle()) << "the find row keeps the focus";
    // Enter, F3 and the button share one position: the selection goes from 28 to 44 with F3, wraps
    // to 28 with Enter and goes to 44 again with the button.
    ASSERT_TRUE(PressKey(VK_F3));
    EXPECT_EQ(Selection(report), std::make_pair(static_cast<int>(second), 4));
    ASSERT_TRUE(PressKey(VK_RETURN));  // wraps to the first
    EXPECT_EQ(Selection(report), std::make_pair(static_cast<int>(first), 4));
    Click(report.Command3);
    EXPECT_EQ(Selection(report), std::make_pair(static_cast<int>(second), 4));
    EXPECT_EQ(report.Label3.Text(), L"");

    // The click may have taken the focus from the find box, and the keys that follow must land
    // there. End puts the caret last, so four Backspaces remove the four letters of "Beta".
    ASSERT_TRUE(FocusControl(report.Handle(), report.Text2.Handle()));
    ASSERT_TRUE(PressKey(VK_END));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(PressKey(VK_BACK));
    ASSERT_TRUE(Type(L"服务x"));
    ASSERT_TRUE(PressKey(VK_RETURN));
    EXPECT_EQ(report.Label3.Text(), L"找不到");
    EXPECT_EQ(Selection(report), std::make_pair(static_cast<int>(second), 4)) << "the selection stays";
    // The row, and what was found last still marked while the row has the focus.
    KeepPicture(report.Handle(), L"report-find-row.bmp");
    ASSERT_TRUE(PressKey(VK_BACK));  // a changed text no longer says so
    EXPECT_EQ(report.Label3.Text(), L"");
    // With the x gone the text is "服务", and the search goes on from the selection kept at 44 to
    // the match at 51.
    ASSERT_TRUE(PressKey(VK_RETURN));
    EXPECT_EQ(Selection(report), std::make_pair(static_cast<int>(text.find(L"服务")), 2));
    EXPECT_EQ(report.Text1.Text(), text) << "a search changes nothing";

    // Esc in the find row closes the row, the report stays; then Esc closes it.
    ASSERT_TRUE(PressKey(VK_ESCAPE));
    EXPECT_FALSE(report.Text2.Visible());
    EXPECT_FALSE(report.Command3.Visible());
    EXPECT_TRUE(report.IsOpen());
    EXPECT_EQ(GetFocus(), report.Text1.Handle());
    // F3 from the text shows the row again and finds the next with the same text.
    ASSERT_TRUE(PressKey(VK_F3));
    EXPECT_TRUE(report.Text2.Visible());
    EXPECT_EQ(Selection(report), std::make_pair(static_cast<int>(text.find(L"服务")), 2));
    // Esc must behave the same from the button as from the find box: the first closes the row, the
    // second the report.
    ASSERT_TRUE(FocusControl(report.Handle(), report.Command3.Handle()));
    ASSERT_TRUE(PressKey(VK_ESCAPE));
    EXPECT_FALSE(report.Text2.Visible());
    ASSERT_TRUE(PressKey(VK_ESCAPE));
    EXPECT_FALSE(report.IsOpen());
    // The main window must take input again once the report is gone.
    EXPECT_TRUE(IsWindowEnabled(form.Handle()));
}

TEST_F(ReportWindowTest, FindRowStandsInTheTabOrderBetweenTheTextAndTheCloseButton) {
    ReportWindow& report = OpenReport(L"建立: 0/N/A\r\n");
    ASSERT_TRUE(FocusControl(report.Handle(), report.Text1.Handle()));
    // The row has to be shown first, because GetNextDlgTabItem passes over hidden controls.
    ASSERT_TRUE(PressKey('F', VK_CONTROL));
    // The list names the base type so that pointers to different kinds of control fit into one
    // loop.
    for (const ui::Control* control : std::initializer_list<const ui::Control*>{&report.Text2, &report.Command3})
        EXPECT_TRUE(GetWindowLongPtrW(control->Handle(), GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(GetNextDlgTabItem(report.Handle(), report.Text1.Handle(), FALSE), report.Text2.Handle());
    EXPECT_EQ(GetNextDlgTabItem(report.Handle(), report.Text2.Handle(), FALSE), report.Command3.Handle());
    EXPECT_EQ(GetNextDlgTabItem(report.Handle(), report.Command3.Handle(), FALSE), report.Command2.Handle());
    // Nothing of the row covers the close button or reaches past the text's edge.
    RECT button{}, close{}, text{};
    // GetWindowRect gives screen coordinates for all three, so they compare directly. A right edge
    // lies one past the last pixel, so touching the close button (equal values) is still no
    // overlap.
    GetWindowRect(report.Command3.Handle(), &button);
    GetWindowRect(report.Command2.Handle(), &close);
    GetWindowRect(report.Text1.Handle(), &text);
    EXPECT_LE(button.right, close.left);
    EXPECT_GE(button.top, text.bottom);
}

TEST_F(ReportWindowTest, CtrlSSavesTheTextShownAsUtf8WithCrLfLines) {
    const std::wstring text = L"撤销点: x.ini\r\n撤销命令: varnicle.exe \"Load=x.ini\"\r\n\r\n建立: 1/1\r\n\r\n错误: 0\r\n\r\n\r\n"
                              L"设置: 1\r\n\r\nOne / Changed State - 手动   To 自动\r\n";
    struct Case {
        bool preview;
        const wchar_t* offered;
        const char* bytes;
    };
    // The offered name comes from the profile's: Work.ini gives Work-报告.txt, or Work-预览报告.txt for
    // a preview. The preview's bytes also begin with the notice and a blank line that are not in
    // the text passed in, since what is saved is the text shown.
    const Case cases[] = {
        {false, L"Work-报告.txt",
         "撤销点: x.ini\r\n撤销命令: varnicle.exe \"Load=x.ini\"\r\n\r\n建立: 1/1\r\n\r\n错误: 0\r\n\r\n\r\n"
         "设置: 1\r\n\r\nOne / Changed State - 手动   To 自动\r\n"},
        {true, L"Work-预览报告.txt",
         "预览: 未更改任何服务。\r\n\r\n撤销点: x.ini\r\n撤销命令: varnicle.exe \"Load=x.ini\"\r\n\r\n建立: 1/1\r\n\r\n"
         "错误: 0\r\n\r\n\r\n设置: 1\r\n\r\nOne / Changed State - 手动   To 自动\r\n"},
    };
    TempFolder out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preview ? "preview" : "apply");
        ReportWindow& report = OpenReport(text, {.preview = c.preview, .profilePath = ProfilePath(L"Work.ini")});
        // Differs from the name offered, so the file can only turn up here if the dialog's answer
        // is used.
        const std::wstring path = out.Path() + (c.preview ? L"预览 报告.txt" : L"报告.txt");
        // Emptied each round so that the count of one below covers this key press alone.
        prompter.saveQuestions.clear();
        prompter.savePaths = {path};
        ASSERT_TRUE(FocusControl(report.Handle(), report.Text1.Handle()));
        ASSERT_TRUE(PressKey('S', VK_CONTROL));
        ASSERT_EQ(prompter.saveQuestions.size(), 1u);
        const SaveFileQuestion& question = prompter.saveQuestions[0];
        EXPECT_EQ(question.fileName, c.offered);
        EXPECT_EQ(question.extension, L"txt");
        EXPECT_EQ(question.title, L"保存报告");
        EXPECT_EQ(question.owner, report.Handle()) << "the dialog keeps the report waiting";
        // Comparing raw bytes catches a missing mark, a changed line end or another encoding,
        // which a decoded text could hide.
        EXPECT_EQ(ReadFileBytes(path), Saved(c.bytes));
        EXPECT_TRUE(prompter.shown.empty());
        EXPECT_TRUE(report.IsOpen());
        TakeReport(form);
    }
    // A cancelled dialog writes nothing and says nothing.
    ReportWindow& report = OpenReport(text);
    // An empty optional is the answer of a cancelled dialog.
    prompter.savePaths = {std::nullopt};
    ASSERT_TRUE(FocusControl(report.Handle(), report.Text1.Handle()));
    ASSERT_TRUE(PressKey('S', VK_CONTROL));
    EXPECT_TRUE(prompter.shown.empty());
    // The question of the last round is still recorded, so the newest is taken with back().
    // Without a profile path the offered name has no prefix.
    EXPECT_EQ(prompter.saveQuestions.back().fileName, L"报告.txt");
    EXPECT_TRUE(report.IsOpen());
}

TEST_F(ReportWindowTest, AFailedSaveIsSaidWithTheSystemsTextAndNumberAndLosesNothing) {
    const std::wstring text = L"建立: 1/1\r\n\r\n错误: 0\r\n";
    TempFolder out;
    // A folder where the file would go, and a read-only file of another run.
    const std::wstring folder = out.Path() + L"报告.txt";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring readOnly = out.Path() + L"只读.txt";
    WriteFileBytes(readOnly, "kept");
    ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));

    ReportWindow& report = OpenReport(text);
    // Set once for both rounds: a failed save must leave the focus where Ctrl+S still reaches the
    // report.
    ASSERT_TRUE(FocusControl(report.Handle(), report.Text1.Handle()));
    for (const std::wstring& path : {folder, readOnly}) {
        SCOPED_TRACE(testing::PrintToString(path));
        prompter.shown.clear();
        prompter.savePaths = {path};
        ASSERT_TRUE(PressKey('S', VK_CONTROL));
        ASSERT_EQ(prompter.shown.size(), 1u);
        const Prompt& box = prompter.shown[0];
        EXPECT_EQ(box.title, L"保存报告");
        EXPECT_EQ(box.icon, PromptIcon::Exclamation);
        EXPECT_EQ(box.buttons, PromptButtons::Ok);
        const std::wstring head = L"无法保存报告:\r\n" + path + L"\r\n\r\n";
        ASSERT_EQ(box.text.substr(0, head.size()), head) << testing::PrintToString(box.text);
        // The system's text and its number.
        const size_t equals = box.text.find(L" = ", head.size());
        ASSERT_NE(equals, std::wstring::npos) << testing::PrintToString(box.text);
        // stoi stops at the first character that is no digit, so the advice following the number
        // does no harm. The number is not fixed here; it is used to look up the text that must
        // stand before it.
        const int code = std::stoi(box.text.substr(equals + 3));
        EXPECT_NE(code, 0);
        EXPECT_EQ(box.text.substr(head.size(), equals - head.size()), SystemErrorLine(code));
        EXPECT_NE(box.text.find(L"Ctrl+S"), std::wstring::npos) << "it says what to do next";
        EXPECT_TRUE(report.IsOpen());
        EXPECT_EQ(report.Text1.Text(), text);
    }
    EXPECT_TRUE(GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    // Windows refuses to delete a read-only file, so the attribute has to come off before the
    // folder can be emptied.
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadFileBytes(readOnly), "kept");
    // Nothing left behind beside them, and the report saves elsewhere.
    WIN32_FIND_DATAW found{};
    // Folders are left out, which covers ".", ".." and the one made above. One file remains, the
    // read-only one; a partly written leftover would make it two, and a search that fails leaves
    // 0, which fails as well.
    int files = 0;
    if (HANDLE find = FindFirstFileW((out.Path() + L"*").c_str(), &found); find != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    EXPECT_EQ(files, 1) << "only the read-only file";
    // The same report, still open after two failures, must save its full text once it is given a
    // path that works.
    const std::wstring elsewhere = out.Path() + L"另存.txt";
    prompter.shown.clear();
    prompter.savePaths = {elsewhere};
    ASSERT_TRUE(PressKey('S', VK_CONTROL));
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(ReadFileBytes(elsewhere), Saved("建立: 1/1\r\n\r\n错误: 0\r\n"));
}
