// Rows copied out of the table as a spreadsheet takes them: the marked row
// with Ctrl+C or the menu's "复制", every row after Ctrl+A; tabs between the
// cells, no trailing padding, CR LF lines. Read back from the clipboard.
#include "MenuDriving.h"
#include "TableFixture.h"
#include "mainwindow/RowsText.h"
#include "ui/Clipboard.h"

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
}

TEST_F(CopyRowsTest, CtrlCAndTheMenuCopyTheMarkedRowCtrlAEveryRow) {
    LoadRows(4);
    std::vector<SvcRow> table;
    for (int row = 0; row < 4; ++row) table.push_back(form.Table().Row(row));

    Click(2, 1);
    PutOnClipboard(L"before");
    CtrlKey(2, 'C');
    EXPECT_EQ(Clipboard(), RowsAsText({table[1]}));
    EXPECT_EQ(Clipboard().find(L"  "), std::wstring::npos) << "no padding";

    PutOnClipboard(L"before");
    ChooseFromRowMenu(form, 3, view.CopyRows());
    EXPECT_EQ(Clipboard(), RowsAsText({table[3]}));

    PutOnClipboard(L"before");
    CtrlKey(0, 'A');
    EXPECT_EQ(Marks(), (std::vector<std::vector<int>>(6, {0, 1, 2, 3})));
    CtrlKey(0, 'C');
    EXPECT_EQ(Clipboard(), RowsAsText(table));

    // The next press marks its row only again.
    Click(4, 2);
    EXPECT_EQ(Marks(), MarkedInAll(2));
    CtrlKey(4, 'C');
    EXPECT_EQ(Clipboard(), RowsAsText({table[2]}));
}

}  // namespace
