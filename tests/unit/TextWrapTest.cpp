// Long texts broken into lines for a tooltip and the details box: Chinese
// text without blanks, English text at its blanks, mixed text, and a text
// shortened to a number of lines.
#include "ui/TextWrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace varnicle::ui;

namespace {

using Lines = std::vector<std::wstring>;

}  // namespace

// Widths are counted in columns, not characters: a Chinese character or full-width mark takes two,
// a Latin letter or blank one.
TEST(TextWrap, BreaksAtBlanksOrBetweenWideCharactersAndKeepsClosingPunctuation) {
    struct Case {
        const char* what;
        std::wstring text;
        int columns;
        Lines expected;
    };
    // Worked widths: "Loads files to" is 14 columns, and " memory" would make 21, over 16. At
    // width 5 two Chinese characters take 4 and a third would need 6. "提供打印，" reaches 10 at width
    // 8 because one closing mark may hang. With "。」" two marks would hang, so 印 moves down with
    // them. "启用" (4) plus "Windows" (7) is 11, over 10, so the word starts a new line.
    const Case cases[] = {
        {"fits", L"Print spooler", 20, {L"Print spooler"}},
        {"at blanks", L"Loads files to memory for later printing", 16,
         {L"Loads files to", L"memory for later", L"printing"}},
        {"a run of blanks is one", L"one     two three", 8, {L"one two", L"three"}},
        {"Chinese, two columns each", L"为应用程序提供打印服务", 8, {L"为应用程", L"序提供打", L"印服务"}},
        {"an odd width leaves a column", L"为应用程序", 5, {L"为应", L"用程", L"序"}},
        {"punctuation hangs at the line's end", L"提供打印，管理队列。", 8, {L"提供打印，", L"管理队列。"}},
        {"but no further than one mark", L"提供打印。」管理", 8, {L"提供打", L"印。」管", L"理"}},
        {"mixed: a word is not split", L"启用Windows更新服务", 10, {L"启用", L"Windows更", L"新服务"}},
        {"a word longer than a line", L"abcdefghijkl mn", 5, {L"abcde", L"fghij", L"kl mn"}},
        {"own line breaks kept, blanks trimmed", L"  第一行 \r\n\r\n second\tline\r\n ", 20,
         {L"第一行", L"", L"second line"}},
        {"control characters go", std::wstring(L"a\x01" L"b"), 10, {L"ab"}},
        {"nothing", L" \r\n ", 10, {}},
        {"a surrogate pair is one wide character", L"\xD840\xDC0B\xD840\xDC0B\xD840\xDC0B", 4,
         {L"\xD840\xDC0B\xD840\xDC0B", L"\xD840\xDC0B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WrapLines(c.text, c.columns), c.expected);
    }
}

// Checks rules rather than exact lines, over a text mixing both scripts, at several widths.
TEST(TextWrap, NoLineIsWiderThanAsked) {
    const std::wstring text =
        L"管理 Windows 服务的启动、停止和配置。If this service is stopped, the program cannot "
        L"apply profiles; 若停止此服务，依赖它的服务将无法启动（包括 Remote Procedure Call）。";
    // The narrowest width, 6, is less than "Procedure" (9 letters), so words must be split there
    // as well.
    for (int columns : {6, 11, 24, 40, 80}) {
        SCOPED_TRACE(columns);
        const Lines lines = WrapLines(text, columns);
        // Stops here on an empty result, since the loop over the lines would then check nothing.
        ASSERT_FALSE(lines.empty());
        std::wstring joined;
        for (const std::wstring& line : lines) {
            // Closing punctuation may reach two columns beyond.
            EXPECT_LE(TextColumns(line), columns + 2) << testing::PrintToString(line);
            // The text has no line breaks of its own, so there is no reason for an empty line.
            EXPECT_FALSE(line.empty());
            // Joined without a separator: a blank where a line was broken is gone, which is why
            // blanks are taken out of both sides before comparing.
            joined += line;
        }
        // Nothing lost but blanks.
        std::wstring withoutBlanks;
        for (wchar_t ch : text)
            if (ch != L' ') withoutBlanks += ch;
        std::wstring joinedWithoutBlanks;
        for (wchar_t ch : joined)
            if (ch != L' ') joinedWithoutBlanks += ch;
        EXPECT_EQ(joinedWithoutBlanks, withoutBlanks);
    }
}

// The third argument is the greatest number of lines. At width 4 the second line would be "三四",
// already full, so 四 gives way to the ellipsis.
TEST(TextWrap, ShortenedTextsEndInAnEllipsisWithinTheWidth) {
    EXPECT_EQ(WrapLines(L"一二三四五六七八九十", 4, 2), (Lines{L"一二", L"三…"}));
    EXPECT_EQ(WrapLines(L"one two three four", 7, 2), (Lines{L"one two", L"three…"}));
    EXPECT_EQ(WrapLines(L"一二三四", 4, 2), (Lines{L"一二", L"三四"}));  // fits: nothing cut
    // A limit of 0 means no limit. WrapText puts a line break between the lines and none after the
    // last.
    EXPECT_EQ(WrapText(L"一二三四五六", 4, 0), L"一二\r\n三四\r\n五六");
    EXPECT_EQ(WrapText(L"一二三四五六", 4, 2), L"一二\r\n三…");
}
