// Check= through the program, its report on standard output as a script
// reads it: display names with line breaks and profile texts with tabs show
// as escapes, one entry a line, however the names were made.
#include "ProfileWindowFixture.h"
#include "support/StandardStreamCapture.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

// Runs a fresh Form1 with a Check= command line over fake services and examines the text it leaves
// on standard output. The environment and the report target are set before Create, and the exit
// code is read once the window is gone. A test starts its capture before calling Check; the
// captured text is then decoded and split by LinesOf.
struct ReportLinesRunTest : ProfileWindowFixture {
    int Check(const std::wstring& name) {
        Form1 program{services, prompter};
        program.SetEnvironment(environment);
        program.SetReportsToStandardOutput(true);
        environment.commandLine = L"Check=" + name;
        program.Create();
        program.Show();
        ui::Form::DoEvents();
        EXPECT_EQ(program.Handle(), nullptr) << "the run ended";
        return program.ExitCode();
    }
};

// Splits at CR LF pairs alone, so a stray CR or LF stays inside its line, where the last loop of
// the test can find it. A closing CR LF adds no empty line: "a\r\nb\r\n" gives a and b.
std::vector<std::wstring> LinesOf(const std::wstring& text) {
    std::vector<std::wstring> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find(L"\r\n", at);
        lines.push_back(text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at));
        if (end == std::wstring::npos) break;
        at = end + 2;
    }
    return lines;
}

}  // namespace

TEST_F(ReportLinesRunTest, CheckPrintsEveryEntryOnOneLine) {
    FakeService one = MakeService(L"One");
    FakeService two = MakeService(L"Two");
    // Printed raw, this name would break after Evil and put a second line starting with "One / "
    // into the report.
    two.displayName = L"Evil\r\nOne / Changed State - 手动   To 禁用";
    FakeService three = MakeService(L"Three");
    three.displayName = L"Lone\nfeed\rand\ttab";
    api.services = {one, two, three};
    // The description of One holds a real tab and a written backslash-n. The tab must print as \t
    // and the backslash doubled, as \\n, so that it can't be read as an escaped line break.
    WriteFileBytes(ProfilePath(L"odd.ini"),
                   ToProfileBytes(L"[Ruxel Profile Data 0.1.4]\r\n数量=2\r\n[One]\r\n描述=Other\tdescription\\n\r\n"
                                  L"启动状态=禁用  \r\n[Ab\tsent]\r\n描述=x\r\n启动状态=手动  \r\n"));
    StandardStreamCapture out(STD_OUTPUT_HANDLE, StandardStreamCapture::To::Pipe);
    EXPECT_EQ(Check(L"odd.ini"), 3);
    const std::wstring report = DecodedAsReadersDo(out.Written());
    const std::vector<std::wstring> lines = LinesOf(report);
    for (const wchar_t* line : {L"One / Would Change State - 手动   To 禁用 (描述不同: Other\\tdescription\\\\n)",
                                L"Evil\\r\\nOne / Changed State - 手动   To 禁用", L"Lone\\nfeed\\rand\\ttab",
                                L"Ab\\tsent"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::wstring(line)), 1)
            << testing::PrintToString(line) << "\n" << testing::PrintToString(report);
    // No line of the report starts as the forged change did.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::wstring& line) { return line.starts_with(L"One / "); }),
              1);
    for (const std::wstring& line : lines)
        EXPECT_EQ(line.find_first_of(L"\r\n\t"), std::wstring::npos) << testing::PrintToString(line);
}
