// Typing in the table, through the thread's input queue: letters typed in
// quick succession in any column mark the first service (in the table's
// order) whose name starts with them, in all six columns, as an arrow key
// marks a row; one letter typed again and again cycles through the services
// starting with it; a pause starts a new text.
#include "InputDriving.h"
#include "TableDriving.h"
#include "TableFixture.h"

#include <string>
#include <vector>

using namespace varnicle;
using namespace varnicle::test;

namespace {

class TypeAheadTest : public TableTest {
protected:
    HWND List(size_t c) const { return form.Table().List1[c].Handle(); }

    // Types `text` into column `c` as keys (letters lower case), quickly.
    void Type(size_t c, const std::wstring& text) {
        ASSERT_TRUE(FocusControl(form.Handle(), List(c)));
        for (const wchar_t letter : text) ASSERT_TRUE(PressKey(static_cast<WORD>(towupper(letter))));
    }

    // The row marked in all six columns, the current row of each and the
    // detail box agree on `row`, and all six columns show it from one top row.
    void ExpectMarked(size_t c, int row) {
        EXPECT_EQ(Marks(), MarkedInAll(row));
        EXPECT_EQ(Currents(), std::vector<int>(6, row));
        EXPECT_EQ(view.Text1().Text(), form.Table().List1[c].List(row));
        const std::vector<int> tops = Tops();
        EXPECT_EQ(tops, std::vector<int>(6, tops[0]));
        EXPECT_LE(tops[0], row);
        EXPECT_LT(row, tops[0] + RowsInView());
    }
    int RowsInView() const {
        RECT client{};
        GetClientRect(List(1), &client);
        return client.bottom / RowPixels(1);
    }

    // Fill rows above and below, so that the rows found lie out of view.
    static std::vector<std::wstring> Names() {
        std::vector<std::wstring> names;
        for (int i = 0; i < 30; ++i) names.push_back(L"Aux" + std::to_wstring(100 + i));
        for (const wchar_t* name : {L"beta", L"Bravo", L"brown", L"charlie", L"Chrome", L"delta"}) names.push_back(name);
        for (int i = 0; i < 30; ++i) names.push_back(L"Zed" + std::to_wstring(100 + i));
        return names;
    }
    static constexpr int kBeta = 30, kBravo = 31, kBrown = 32, kCharlie = 33, kChrome = 34, kDelta = 35;
};

}  // namespace

TEST_F(TypeAheadTest, TwoLettersInAnyColumnMarkTheFirstServiceWhoseNameStartsWithThem) {
    LoadNames(Names());
    // The type column: its texts start with other letters, its rows are found by name.
    Type(0, L"br");
    ExpectMarked(0, kBravo);
    // Typing in another column starts a new text.
    Type(3, L"ch");
    ExpectMarked(3, kCharlie);
    Type(4, L"chr");
    ExpectMarked(4, kChrome);
    Type(5, L"de");
    ExpectMarked(5, kDelta);
    // Upper-case names are found by lower-case letters; the marked row can
    // lie above: the first from the top.
    Type(2, L"BR");
    ExpectMarked(2, kBravo);
    // Within one column, quickly, the letters make one text: "BR" and "own".
    Type(2, L"own");
    ExpectMarked(2, kBrown);
    Pump(1200);
    Type(2, L"de");
    ExpectMarked(2, kDelta);
}

TEST_F(TypeAheadTest, OneLetterAgainAndAgainCyclesThroughTheServicesStartingWithIt) {
    LoadNames(Names());
    const int expected[] = {kBeta, kBravo, kBrown, kBeta};
    ASSERT_TRUE(FocusControl(form.Handle(), List(1)));
    for (const int row : expected) {
        ASSERT_TRUE(PressKey('B'));
        ExpectMarked(1, row);
    }
    // After a pause, one letter searches on from the marked row.
    Pump(1200);
    Type(4, L"b");
    ExpectMarked(4, kBravo);
}

TEST_F(TypeAheadTest, APauseStartsANewTextAndATextNoNameStartsWithMarksNothing) {
    LoadNames(Names());
    Type(1, L"br");
    ExpectMarked(1, kBravo);
    Pump(1200);
    Type(1, L"c");  // not "brc"
    ExpectMarked(1, kCharlie);
    Pump(1200);
    // The type column's texts start with W; no name does. The list's own
    // one-letter search would have moved to a row of its own column.
    Type(0, L"w");
    Type(0, L"wx");
    EXPECT_EQ(Marks(), MarkedInAll(kCharlie));
    EXPECT_EQ(Currents(), std::vector<int>(6, kCharlie));
}

TEST_F(TypeAheadTest, TheFirstServiceIsTheFirstInTheSortOrder) {
    LoadNames(Names());
    // Two right presses on the name header: sorted descending.
    for (int i = 0; i < 2; ++i) {
        SendMessageW(form.Table().Label1[1].Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
        SendMessageW(form.Table().Label1[1].Handle(), WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    }
    ASSERT_EQ(form.Table().Label1[1].Tag(), L"Sorted Dsc");
    const int brown = RowOf(form, L"brown");
    ASSERT_GE(brown, 0);
    ASSERT_EQ(RowOf(form, L"Bravo"), brown + 1);
    Type(2, L"br");
    ExpectMarked(2, brown);
}
