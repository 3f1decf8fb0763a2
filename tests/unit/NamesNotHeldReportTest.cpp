// Services whose names no profile can hold, and what a save left out, as
// the reports name them: once, under a heading of their own, each name in
// quotes with its control characters made visible, and never as a
// difference a check counts.
#include "profiles/ApplyReport.h"
#include "profiles/ProfileBuilder.h"
#include "profiles/ProfileSaveNotes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace varnicle;

namespace {

size_t Occurrences(const std::wstring& text, const std::wstring& part) {
    size_t count = 0;
    // The search resumes one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(NamesNotHeldReport, ListedOnceApartAndNeverADifference) {
    for (const ApplyReportMode mode : {ApplyReportMode::Apply, ApplyReportMode::Preview}) {
        ApplyReport report(mode);
        // An ordinary matched service gives the report a list of its own, in which the names that
        // cannot be held must not turn up.
        report.AddMatched(L"Same", L"手动  ");
        report.AddNameNotHeld(L" lead");
        report.AddNameNotHeld(L"line\r\nbreak\t\x1B");
        EXPECT_EQ(report.NamesNotHeld(), 2);
        EXPECT_EQ(report.CheckExitCode(), 0) << "no difference";
        EXPECT_EQ(report.ApplyExitCode(), 0) << "no error";
        const std::wstring text = report.Text(L"1");
        EXPECT_EQ(Occurrences(text, kNamesNotHeldHeading), 1u);
        // The doubled backslashes stand for visible characters in the report: a name holding a
        // real line break is written as \r\n and keeps to one line. The quotes make the leading
        // blank of " lead" visible.
        EXPECT_NE(text.find(std::wstring(kNamesNotHeldHeading) + L"2\r\n\r\n\" lead\"\r\n\"line\\r\\nbreak\\t\\x1B\"\r\n"),
                  std::wstring::npos)
            << text;
        // Searched without its blank and quotes, so the name would be found in any other list even
        // if it were trimmed there.
        EXPECT_EQ(Occurrences(text, L"lead"), 1u) << "in no other list";
        EXPECT_NE(report.Summary().find(L", 名称无法保存 2 个"), std::wstring::npos);
        // A report of none has no such heading at all.
        EXPECT_EQ(ApplyReport(mode).Text(L"0").find(kNamesNotHeldHeading), std::wstring::npos);
    }
}

TEST(NamesNotHeldReport, TheSaveSaysWhatItLeftOutAndWhyItIsUtf8) {
    const LocalTime at{2026, 1, 2, 3, 4, 5};
    const std::wstring path = L"C:\\Tools\\Configurations\\a.ini";
    struct Case {
        const char* name;
        std::vector<std::wstring> rows;
        // These names reach the notes as a separate argument and are not added to the profile.
        std::vector<std::wstring> deleted;
        std::wstring notes;
    };
    // Being Chinese is no reason for UTF-8, as 服务 fits code page 936. Where two rows do not fit,
    // only the first is named: "atk한", not "atk글".
    const Case cases[] = {
        {"nothing to say", {L"Spooler", L"服务"}, {}, L""},
        {"UTF-8, named by its first text beyond code page 936",
         {L"Spooler", L"atk한", L"atk글"},
         {},
         L"配置文件已保存: " + path + L"\r\n已保存为 UTF-8 (带字节顺序标记), 因为代码页 936 (GBK) 无法准确保存 \"atk한\""},
        {"deleted while read",
         {L"Spooler"},
         {L"Gone1", L"Gone2"},
         L"配置文件已保存: " + path + L"\r\n读取时服务已删除, 未保存: 2\r\n    \"Gone1\"\r\n    \"Gone2\""},
        {"all three",
         {L" x", L"atk한"},
         {L"Gone"},
         L"配置文件已保存: " + path +
             L"\r\n已保存为 UTF-8 (带字节顺序标记), 因为代码页 936 (GBK) 无法准确保存 \"atk한\"\r\n读取时服务已删除, "
             L"未保存: 1\r\n    \"Gone\"\r\n" +
             kNamesNotHeldHeading + L"1\r\n    \" x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileBuilder profile(at, static_cast<int>(c.rows.size()), L"全部服务", L"全部状态");
        // Each row serves as both name and description. " x" is passed in like the others, and its
        // being left out is then learnt from the profile itself.
        for (const std::wstring& row : c.rows) profile.AddRow(row, row, L"手动  ");
        // Whole texts are compared, which fixes the order of the parts: path, encoding, deleted
        // services, names not held. With none of the last three to tell, the result is empty,
        // without even the path.
        EXPECT_EQ(ProfileSaveNotes(path, profile, c.deleted), c.notes);
    }
}
