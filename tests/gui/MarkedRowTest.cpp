// A key that moves a column's current row marks that row in all six columns
// and puts its cell into the detail box, as a press does; the wheel only
// scrolls and leaves the one marked row marked. Keys, characters and the
// wheel come through the thread's input queue, as a user's do.
#include "InputDriving.h"
#include "TableFixture.h"
#include "TestSeams.h"

#include <string>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

constexpr int kRows = 60;

class MarkedRowTest : public TableTest {
protected:
    // Services Svc100 to Svc159, with the rows the typed characters look for:
    // drivers at rows 1 to 3, "Quartz" at 30 and "quiet" at 45, running
    // services at 20 and 50, an automatic start at 40.
    void LoadTable() {
        std::vector<FakeService> rows;
        for (int i = 0; i < kRows; ++i) rows.push_back(MakeService(L"Svc" + std::to_wstring(100 + i)));
        for (int i = 1; i <= 3; ++i) rows[static_cast<size_t>(i)].serviceType = SERVICE_KERNEL_DRIVER;
        rows[30].name = L"Quartz";
        rows[45].name = L"quiet";
        rows[20].state = rows[50].state = SERVICE_RUNNING;
        rows[40].startType = SERVICE_AUTO_START;
        api.services = rows;
        form.GetServiceList(-1);
        ASSERT_EQ(form.Table().RowCount(), kRows);
    }

    HWND List(size_t c) const { return form.Table().List1[c].Handle(); }
    void Focus(size_t c) { ASSERT_TRUE(FocusControl(form.Handle(), List(c))); }
    void Press(size_t c, WORD key) {
        Focus(c);
        ASSERT_TRUE(PressKey(key));
    }
    void Type(size_t c, wchar_t character) {
        Focus(c);
        ASSERT_TRUE(TypeCharacter(character));
    }
    int Current(size_t c) const { return form.Table().List1[c].ListIndex(); }
    // Rows the name column shows whole.
    int WholeRows() const {
        RECT area{};
        GetClientRect(List(1), &area);
        return area.bottom / RowPixels(1);
    }

    // One row marked, and current, in all six columns; the six show the same
    // rows, this one among them whole; it is the selected row, and the
    // detail box holds its cell of column c.
    void ExpectMarkedInView(size_t c, int row) {
        EXPECT_EQ(Marks(), MarkedInAll(row));
        EXPECT_EQ(Currents(), std::vector<int>(6, row));
        const std::vector<int> tops = Tops();
        EXPECT_EQ(tops, std::vector<int>(6, tops[1]));
        EXPECT_GE(row, tops[1]);
        EXPECT_LT(row, tops[1] + WholeRows());
        EXPECT_EQ(form.LastIndex(), row);
        EXPECT_EQ(ServiceTableTestSeam::MarkedRow(form.Table()), row);
        EXPECT_EQ(view.Text1().Text(), form.Table().List1[c].List(row));
    }
};

TEST_F(MarkedRowTest, NavigationKeysMarkTheRowTheListMovesToInAllSixColumns) {
    for (size_t c = 0; c < 6; ++c) {
        SCOPED_TRACE(testing::Message() << "column " << c);
        LoadTable();
        Click(c, 3);  // a row marked by a press, which the keys must take the mark from
        ExpectMarkedInView(c, 3);

        Press(c, VK_END);
        ExpectMarkedInView(c, kRows - 1);
        Press(c, VK_PRIOR);
        const int pageUp = Current(c);
        EXPECT_LT(pageUp, kRows - 1);
        EXPECT_GE(pageUp, kRows - 1 - WholeRows());
        ExpectMarkedInView(c, pageUp);
        Press(c, VK_HOME);
        ExpectMarkedInView(c, 0);
        Press(c, VK_NEXT);
        const int pageDown = Current(c);
        EXPECT_GT(pageDown, 0);
        EXPECT_LE(pageDown, WholeRows());
        ExpectMarkedInView(c, pageDown);
        Press(c, VK_DOWN);
        ExpectMarkedInView(c, pageDown + 1);
        Press(c, VK_UP);
        ExpectMarkedInView(c, pageDown);
        Press(c, VK_HOME);
        Press(c, VK_UP);  // on the first row: it stays, still marked
        ExpectMarkedInView(c, 0);
        Press(c, VK_END);
        Press(c, VK_DOWN);  // on the last row: the same
        ExpectMarkedInView(c, kRows - 1);
    }
}

// A typed character finds a service by its name in whichever column it is
// typed; a column's own texts (types, descriptions, states) find nothing.
TEST_F(MarkedRowTest, ATypedCharacterMarksTheNextRowWhoseNameStartsWithItAndOneNoNameStartsWithKeepsTheMark) {
    struct Case {
        size_t column;
        std::wstring typed;     // A to Z: that letter's key; else the character itself
        std::vector<int> rows;  // the marked row after each character
    };
    const Case cases[] = {
        {0, L"W", {0}},                   // the types start with W, no name does
        {1, L"QQQZ", {30, 45, 30, 30}},   // "Quartz", "quiet", round to the top, no "QQQZ..."
        {2, L"显", {0}},                  // every description starts so, no name
        {3, L"s", {1}},                   // the next "Svc..." after the first row
        {4, L"QQ", {30, 45}},             // by name in the state column too
        {5, L"自", {0}},                  // the automatic start's text, no name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column);
        LoadTable();
        Press(c.column, VK_HOME);
        ExpectMarkedInView(c.column, 0);
        for (size_t i = 0; i < c.typed.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "character " << i);
            const wchar_t typed = c.typed[i];
            if (typed >= L'A' && typed <= L'Z')
                Press(c.column, static_cast<WORD>(typed));  // a letter key
            else
                Type(c.column, typed);
            ExpectMarkedInView(c.column, c.rows[i]);
        }
    }
}

TEST_F(MarkedRowTest, SpaceMarksTheCurrentRowInAllSixColumnsAndCtrlAStillMarksEveryRow) {
    LoadTable();
    Click(2, 3);
    Press(2, VK_DOWN);
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        Press(2, VK_SPACE);
        ExpectMarkedInView(2, 4);
    }
    // Ctrl+A marks every row, and the character it also types finds none;
    // Space then marks the one row again, as a press does.
    Focus(2);
    ASSERT_TRUE(PressKey('A', VK_CONTROL));
    for (const auto& column : Marks()) EXPECT_EQ(column.size(), size_t{kRows});
    EXPECT_EQ(Currents(), std::vector<int>(6, 4));
    Press(2, VK_SPACE);
    ExpectMarkedInView(2, 4);
}

TEST_F(MarkedRowTest, TheWheelScrollsAllSixAndLeavesTheMarkedRowMarkedInAllSix) {
    LoadTable();
    Click(2, 5);
    ExpectMarkedInView(2, 5);
    const auto wheel = [&](int notches) {
        const std::vector<int> before = Tops();
        ASSERT_TRUE(TurnWheel(List(2), notches));
        ASSERT_NE(form.Table().List1[2].TopIndex(), before[2]);
        // The tick gives the other five the top row the wheel gave this one.
        ASSERT_TRUE(PumpUntil([&] { return Tops() == std::vector<int>(6, form.Table().List1[2].TopIndex()); }, 1000));
    };

    wheel(-1);  // one notch down: row 5 stays in view
    ExpectMarkedInView(2, 5);

    wheel(-5);  // row 5 leaves the view: still the one marked and selected row
    EXPECT_GT(form.Table().List1[1].TopIndex(), 5);
    EXPECT_EQ(Marks(), MarkedInAll(5));
    EXPECT_EQ(Currents(), std::vector<int>(6, 5));
    EXPECT_EQ(form.LastIndex(), 5);
    EXPECT_EQ(view.Text1().Text(), form.Table().List1[2].List(5));

    // The next key moves on from the marked row and brings it back into view.
    Press(2, VK_DOWN);
    ExpectMarkedInView(2, 6);
}

// Keys in one column and presses in another, mixed: the six never disagree.
TEST_F(MarkedRowTest, KeysAndPressesInDifferentColumnsKeepOneMarkedRow) {
    LoadTable();
    struct Step {
        size_t column;
        WORD key;  // 0: a press on `row`
        int row;
    };
    const Step steps[] = {
        {1, 0, 2}, {4, VK_END, kRows - 1}, {0, VK_HOME, 0}, {5, VK_DOWN, 1}, {3, 0, 6}, {2, VK_DOWN, 7}, {1, VK_UP, 6},
    };
    int step = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(step++);
        if (s.key == 0)
            Click(s.column, s.row);
        else
            Press(s.column, s.key);
        ExpectMarkedInView(s.column, s.row);
    }
}

}  // namespace
