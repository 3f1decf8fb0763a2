// Rows copied out of the table as a spreadsheet takes them: the marked row
// with Ctrl+C or the menu's "复制", every row after Ctrl+A; tabs between the
// cells, no trailing padding, CR LF lines. Read back from the clipboard.
#include "MenuDriving.h"
#include "TableFixture.h"
#include "mainwindow/RowsText.h"
#include "platform/CodePages.h"
#include "support/TempFolder.h"
#include "ui/Clipboard.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct CopyRowsTest : TableTest {
    // A key pressed with Ctrl held, on a column, as the keyboard sends it.
    void CtrlKey(size_t c, WPARAM key) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        Key(c, key);
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    }
    std::wstring Clipboard() const { return ui::ClipboardText(form.Handle()); }
    // What a copy of `rows` puts on the clipboard: the headers' row first.
    static std::wstring Copied(std::vector<SvcRow> rows) {
        rows.insert(rows.begin(), ServiceTable::HeaderRow());
        return RowsAsText(rows);
    }
    void PutOnClipboard(const std::wstring& text) const { ui::SetClipboardText(form.Handle(), text); }
};

TEST_F(CopyRowsTest, RowsAsTextKeepsTheCellsWithoutTheirPadding) {
    const std::vector<SvcRow> rows{
        {L"Win32 进程     ", L"Alpha", L"Alpha 服务 说明", L"C:\\a b\\a.exe -k", L"运行  ", L"自动  "},
        {L"", L"Beta", L" 前导空格", L"", L"停止  ", L"禁用  "},
    };
    EXPECT_EQ(RowsAsText(rows), L"Win32 进程\tAlpha\tAlpha 服务 说明\tC:\\a b\\a.exe -k\t运行\t自动\r\n"
                                L"\tBeta\t 前导空格\t\t停止\t禁用\r\n");
    EXPECT_EQ(RowsAsText({}), L"");
    EXPECT_EQ(Copied({}).rfind(L"服务类型\t服务名称\t服务描述\t服务路径\t服务状态\t服务启动\r\n", 0), 0u);
    // As CSV: quoted only where a cell holds a comma, a quote or a line break.
    const std::vector<SvcRow> odd{
        {L"Win32 进程     ", L"A,b", L"say \"hi\"", L"C:\\x.exe", L"运行  ", L"两行\r\n文本"}};
    EXPECT_EQ(RowsAsCsv(rows), L"Win32 进程,Alpha,Alpha 服务 说明,C:\\a b\\a.exe -k,运行,自动\r\n"
                               L",Beta, 前导空格,,停止,禁用\r\n");
    EXPECT_EQ(RowsAsCsv(odd), L"Win32 进程,\"A,b\",\"say \"\"hi\"\"\",C:\\x.exe,运行,\"两行\r\n文本\"\r\n");
}

// A cell that a spreadsheet opening the file would take for a formula is
// written as text: a leading apostrophe, then quoted as CSV needs. Copied
// rows stay one line each: tabs and line breaks in a cell become blanks.
TEST_F(CopyRowsTest, CsvCellsThatOpenFormulasAreTextAndCopiedCellsStayOnTheirLine) {
    const std::pair<std::wstring, std::wstring> csv[] = {
        {L"=1+2", L"'=1+2"},
        {L"+1", L"'+1"},
        {L"-2", L"'-2"},
        {L"@SUM(A1:A9)", L"'@SUM(A1:A9)"},
        {L"\tx", L"'\tx"},
        {L"\rx", L"\"'\rx\""},
        {L"=HYPERLINK(\"http://x\",\"y\")", L"\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {L"=cmd|' /C calc'!A0", L"'=cmd|' /C calc'!A0"},
        {L"-a,b", L"\"'-a,b\""},
        {L"=  ", L"'="},  // the padding goes first
        {L"a=b", L"a=b"},
        {L"x-y", L"x-y"},
        {L" =1", L" =1"},
        {L"'quoted'", L"'quoted'"},
        {L"", L""},
        {L"两行\r\n文本", L"\"两行\r\n文本\""},
    };
    for (const auto& [cell, field] : csv) {
        SCOPED_TRACE(testing::PrintToString(cell));
        EXPECT_EQ(RowsAsCsv({{L"Win32 进程", L"Svc", cell, L"", L"停止", L"手动"}}),
                  L"Win32 进程,Svc," + field + L",,停止,手动\r\n");
    }
    const std::pair<std::wstring, std::wstring> copied[] = {
        {L"a\tb", L"a b"},
        {L"a\r\nb", L"a b"},
        {L"a\nb", L"a b"},
        {L"a\rb", L"a b"},
        {L"a\n\r\r\nb", L"a   b"},
        {L"\tlead\r\n", L" lead "},
        {L"v\vf\fn\x85l\u2028p\u2029", L"v f n l p "},
        {L"=1+2", L"=1+2"},  // a copy is the text as shown
    };
    for (const auto& [cell, text] : copied) {
        SCOPED_TRACE(testing::PrintToString(cell));
        EXPECT_EQ(RowsAsText({{L"Win32 进程", L"Svc", cell, L"", L"停止", L"手动"}}),
                  L"Win32 进程\tSvc\t" + text + L"\t\t停止\t手动\r\n");
    }
}

TEST_F(CopyRowsTest, CtrlCAndTheMenuCopyTheMarkedRowCtrlAEveryRow) {
    LoadRows(4);
    std::vector<SvcRow> table;
    for (int row = 0; row < 4; ++row) table.push_back(form.Table().Row(row));

    Click(2, 1);
    PutOnClipboard(L"before");
    CtrlKey(2, 'C');
    EXPECT_EQ(Clipboard(), Copied({table[1]}));
    EXPECT_EQ(Clipboard().find(L"  "), std::wstring::npos) << "no padding";

    PutOnClipboard(L"before");
    ChooseFromRowMenu(form, 3, view.CopyRows());
    EXPECT_EQ(Clipboard(), Copied({table[3]}));

    PutOnClipboard(L"before");
    CtrlKey(0, 'A');
    EXPECT_EQ(Marks(), (std::vector<std::vector<int>>(6, {0, 1, 2, 3})));
    CtrlKey(0, 'C');
    EXPECT_EQ(Clipboard(), Copied(table));

    // The next press marks its row only again.
    Click(4, 2);
    EXPECT_EQ(Marks(), MarkedInAll(2));
    CtrlKey(4, 'C');
    EXPECT_EQ(Clipboard(), Copied({table[2]}));
}

// "导出列表" writes every row shown, under the headers, as a CSV file in
// UTF-8 with its byte-order mark; a cancelled question writes nothing, a
// failed write names the path.
TEST_F(CopyRowsTest, TheListExportsAsCsvWithItsHeaders) {
    LoadRows(3);
    std::vector<SvcRow> table{ServiceTable::HeaderRow()};
    for (int row = 0; row < 3; ++row) table.push_back(form.Table().Row(row));
    const std::wstring path = environment.folder.Path() + L"list.csv";
    prompter.savePaths = {path};
    ChooseFromRowMenu(form, 1, view.ExportList());
    ASSERT_EQ(prompter.saveQuestions.size(), 1u);
    EXPECT_EQ(prompter.saveQuestions[0].extension, L"csv");
    EXPECT_EQ(ReadFileBytes(path), "\xEF\xBB\xBF" + Utf8Of(RowsAsCsv(table)));
    EXPECT_TRUE(prompter.shown.empty());

    prompter.savePaths = {std::nullopt};
    ChooseFromRowMenu(form, 1, view.ExportList());
    EXPECT_TRUE(prompter.shown.empty());

    const std::wstring nowhere = environment.folder.Path() + L"no such folder\\list.csv";
    prompter.savePaths = {nowhere};
    prompter.answers = {PromptAnswer::Ok};
    ChooseFromRowMenu(form, 1, view.ExportList());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find(nowhere), std::wstring::npos) << prompter.shown[0].text;
}

// Display names of any script: formulas, tabs and line breaks. Every row
// copied is one line of six cells; the exported list holds them as text. A
// CSV reader reads the file back in tests/e2e/csv_list.sh, which gives the
// folder to hand it over in (the names here are its names too).
TEST_F(CopyRowsTest, HostileDisplayNamesStayInTheirCells) {
    const std::vector<std::wstring> displayNames = {
        L"=1+2",         L"+SUM(A1:A2)",  L"-3",          L"@HYPERLINK(\"http://x\")", L"\tTabbed",
        L"\rReturn",     L"tab\tinside",  L"two\r\nlines", L"line\nfeed",                L"=cmd|' /C calc'!A0",
        L"a,b \"c\"",    L"plain",
    };
    api.services.clear();
    for (size_t i = 0; i < displayNames.size(); ++i) {
        FakeService service = MakeService(L"Odd" + std::to_wstring(10 + i));
        service.displayName = displayNames[i];
        api.services.push_back(service);
    }
    form.GetServiceList(-1);
    ASSERT_EQ(form.Table().RowCount(), static_cast<int>(displayNames.size()));

    PutOnClipboard(L"before");
    CtrlKey(0, 'A');
    CtrlKey(0, 'C');
    const std::wstring copied = Clipboard();
    std::vector<std::wstring> lines;
    for (size_t at = 0; at < copied.size();) {
        const size_t end = copied.find(L"\r\n", at);
        ASSERT_NE(end, std::wstring::npos) << "every line ends in CR LF";
        lines.push_back(copied.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), displayNames.size() + 1) << testing::PrintToString(copied);
    for (const std::wstring& line : lines) {
        EXPECT_EQ(std::count(line.begin(), line.end(), L'\t'), 5) << testing::PrintToString(line);
        EXPECT_EQ(line.find_first_of(L"\r\n"), std::wstring::npos) << testing::PrintToString(line);
    }
    EXPECT_NE(copied.find(L"\ttwo lines\t"), std::wstring::npos);
    EXPECT_NE(copied.find(L"\ttab inside\t"), std::wstring::npos);

    const std::wstring path = environment.folder.Path() + L"list.csv";
    prompter.savePaths = {path};
    ChooseFromRowMenu(form, 1, view.ExportList());
    const std::string bytes = ReadFileBytes(path);
    for (const char* field : {",'=1+2,", ",'+SUM(A1:A2),", ",'-3,", ",\"'@HYPERLINK(\"\"http://x\"\")\",", ",'\tTabbed,",
                              ",\"'\rReturn\",", ",'=cmd|' /C calc'!A0,"})
        EXPECT_NE(bytes.find(field), std::string::npos) << field;
    if (const char* out = std::getenv("VARNICLE_CSV_OUT"); out && *out)
        std::filesystem::copy_file(path, std::filesystem::path(out) / "list.csv",
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
