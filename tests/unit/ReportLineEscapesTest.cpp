// Names, descriptions and stored texts of any script in the report's lines,
// which Check= prints and scripts read a line at a time: every control
// character is a visible escape, so one entry is one line.
#include "profiles/ApplyReport.h"
#include "profiles/LineEscapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace varnicle;

namespace {

// The report's lines (CR LF between them).
std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    for (size_t at = 0;;) {
        const size_t end = text.find(L"\r\n", at);
        lines.push_back(text.substr(at, end - at));
        if (end == std::wstring::npos) return lines;
        at = end + 2;
    }
}

}  // namespace

TEST(ReportLineEscapes, ControlsBecomeVisibleAndABackslashReadsBackOneWay) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"Spooler", L"Spooler"},
        {L"", L""},
        {L"a\rb", L"a\\rb"},
        {L"a\nb", L"a\\nb"},
        {L"a\r\nb", L"a\\r\\nb"},
        {L"\tlead", L"\\tlead"},
        {std::wstring(L"nul\0bell\x07", 9), L"nul\\x00bell\\x07"},
        {L"esc\x1B del\x7F c1\x85\x9F", L"esc\\x1B del\\x7F c1\\x85\\x9F"},
        {L"line\u2028para\u2029", L"line\\u2028para\\u2029"},
        // A backslash is doubled: "\n" as two characters and a line feed
        // never read alike.
        {L"C:\\new\\n", L"C:\\\\new\\\\n"},
        {L"a\\\nb", L"a\\\\\\nb"},
        {L"中文 描述 \xA0nbsp \xD83D\xDE00", L"中文 描述 \xA0nbsp \xD83D\xDE00"},
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(EscapedForLine(text), shown);
    }
}

// Each kind of entry with a name (and a stored text, a note) holding line
// breaks and tabs: one line, the entry's own, with the texts escaped.
TEST(ReportLineEscapes, EveryEntryIsOneLineOfTheReport) {
    struct Case {
        const char* kind;
        void (*add)(ApplyReport&);
        std::wstring line;
    };
    const Case cases[] = {
        {"changed", [](ApplyReport& r) { r.AddChanged(L"Evil\r\nInjected / Changed State", L"手动  ", L"禁用\t"); },
         L"Evil\\r\\nInjected / Changed State / Changed State - 手动   To 禁用\\t"},
        {"changed with a note",
         [](ApplyReport& r) { r.AddChanged(L"Svc", L"手动  ", L"自动", L"描述不同: two\nlines"); },
         L"Svc / Changed State - 手动   To 自动 (描述不同: two\\nlines)"},
        {"matched", [](ApplyReport& r) { r.AddMatched(L"M\nx", L"自动  ", L"描述不同: a\rb"); },
         L"M\\nx / Matched Current State - 自动   (描述不同: a\\rb)"},
        {"not recognised", [](ApplyReport& r) { r.AddNotRecognised(L"N\tx", L"WEIRD\r\n错误: 0"); },
         L"N\\tx / Start Type Not Recognized: weird\\r\\n错误: 0"},
        {"cannot apply", [](ApplyReport& r) { r.AddCannotApply(L"C\r", L"引导\n"); },
         L"C\\r / Start Type Cannot Apply - 引导\\n"},
        {"withheld",
         [](ApplyReport& r) { r.AddWithheld(L"W\u2028x", L"自动  ", L"禁用\x0B", SystemNeed::EssentialService); },
         L"W\\u2028x / Change Withheld - 自动   To 禁用\\x0B (系统必需的服务)"},
        {"not described", [](ApplyReport& r) { r.AddMissing(L"Display\r\nName\\"); }, L"Display\\r\\nName\\\\"},
        {"not on this machine", [](ApplyReport& r) { r.AddNotOnMachine(L"Gone\n设置: 9"); }, L"Gone\\n设置: 9"},
        {"failed", [](ApplyReport& r) { r.AddFailed(L"F\r\nx", L"拒绝访问。"); }, L"F\\r\\nx / 拒绝访问。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ApplyReport hostile;
        c.add(hostile);
        // Split at CR LF only: a CR LF in a name would split its entry (and
        // its line would be missing), a lone CR or LF would stay inside one.
        const std::vector<std::wstring> lines = Lines(hostile.Text(L"1"));
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), 1) << testing::PrintToString(hostile.Text(L"1"));
        for (const std::wstring& line : lines)
            EXPECT_EQ(line.find_first_of(L"\r\n\x0B\u2028"), std::wstring::npos) << testing::PrintToString(line);
    }
}
