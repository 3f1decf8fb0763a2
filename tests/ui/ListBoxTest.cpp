// The list of a table column: rows, current row, per-row flags, search,
// row height, mouse and keys.
#include <string>
#include <vector>

#include "UiFixture.h"
#include "ui/ListBox.h"

namespace varnicle::ui::test {
namespace {

class ListBoxTest : public UiTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the list is created inside its frame.
        UiTest::SetUp();
        list.Create(frame, TwipsRect{150, 150, 3000, 4500});
    }
    // Clears first, so the row numbers in a test are the positions in the given vector.
    void Fill(const std::vector<std::wstring>& rows) {
        list.Clear();
        for (const auto& row : rows) list.AddItem(row);
    }
    // Asks the native list at each call, so it follows a font change; in pixels, unlike the list's
    // own ItemHeight, which is in twips.
    int rowPixels() const { return static_cast<int>(SendMessageW(list.Handle(), LB_GETITEMHEIGHT, 0, 0)); }

    ListBox list;
};

TEST_F(ListBoxTest, RowsAndNoCurrentRowUntilOneIsChosen) {
    Fill({L"one", L"two", L"three"});
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.List(2), L"three");
    EXPECT_EQ(list.ListIndex(), -1) << "the native caret is 0, but no row was chosen";
    // Inserted at the front, it pushes the other rows down by one and still makes no row current.
    list.AddItem(L"zero", 0);
    EXPECT_EQ(list.List(0), L"zero");
    EXPECT_EQ(list.ListIndex(), -1);

    list.SetListIndex(2);
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_FALSE(list.Selected(2)) << "the current row is not a flagged row";
    list.Clear();
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.ListCount(), 0);
}

// The current row and the flags are separate states: flagging a row also makes it current, but
// making a row current does not flag it.
TEST_F(ListBoxTest, FlagsAreSetAndClearedRowByRow) {
    Fill({L"a", L"b", L"c", L"d"});
    list.SetSelected(1, true);
    EXPECT_EQ(list.ListIndex(), 1) << "flagging a row makes it current";
    list.SetSelected(3, true);
    EXPECT_EQ(list.ListIndex(), 3);
    list.SetSelected(1, false);
    const std::vector<bool> expected{false, false, false, true};
    for (int row = 0; row < 4; ++row) EXPECT_EQ(list.Selected(row), expected[static_cast<size_t>(row)]) << row;
    EXPECT_EQ(list.SelectedCount(), 1);

    // Replacing a row's text keeps its flag and the current row.
    list.SetListIndex(2);
    // Row 3 is flagged but not current and row 2 is current but not flagged, so a replacement that
    // lost or mixed up either state would show.
    list.SetList(3, L"D");
    EXPECT_EQ(list.List(3), L"D");
    EXPECT_TRUE(list.Selected(3));
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_EQ(list.ListCount(), 4);
}

TEST_F(ListBoxTest, TopIndexAndSetListKeepTheTopRow) {
    std::vector<std::wstring> rows;
    for (int i = 0; i < 100; ++i) rows.push_back(L"row " + std::to_wstring(i));
    Fill(rows);
    list.SetTopIndex(40);
    EXPECT_EQ(list.TopIndex(), 40);
    list.SetSelected(5, true);  // scrolls row 5 into view
    // Set again because flagging row 5 scrolled the list. Replacing the text of row 5, now far
    // above the view, must not scroll back to it.
    list.SetTopIndex(60);
    list.SetList(5, L"changed");
    EXPECT_EQ(list.TopIndex(), 60);
    EXPECT_TRUE(list.Selected(5));
}

TEST_F(ListBoxTest, FindPrefixSearchesAfterTheRowAndWrapsOnce) {
    Fill({L"Alpha", L"beta", L"Alphabet", L"gamma", L"ALPS", L"[abc]"});
    struct Case {
        const wchar_t* text;
        int after;
        int found;
    };
    // The search starts one row below the given one, wraps at the end and checks the given row
    // last. "alp" after 4 tries row 5, "[abc]", then wraps to "Alpha" at 0; "beta" after 1 passes
    // rows 2 to 5 and 0 before it finds row 1 itself. A start outside the list, such as 99 or -5,
    // searches from row 0.
    const Case cases[] = {
        {L"alp", -1, 0},         // from row 0
        {L"alp", 0, 2},          // starts after the given row
        {L"alp", 2, 4},          // case does not matter
        {L"alp", 4, 0},          // wraps to the start
        {L"beta", 1, 1},         // the start row is checked last
        {L"BETA", 99, 1},        // out of range: from row 0
        {L"gamma", -5, 3},
        {L"Alphabet", 0, 2},     // the whole text is a prefix too
        {L"", -1, -1},           // empty text never matches
        {L"abc", -1, -1},        // a bracketed row does not match its inner text
        {L"zeta", 0, -1},
        {L"alphabets", -1, -1},  // longer than every row
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.FindPrefix(c.text, c.after), c.found) << "'" << testing::PrintToString(std::wstring(c.text))
                                                             << "' after " << c.after;
    }
}

TEST_F(ListBoxTest, RowHeightIsOneTextLinePlus30Twips) {
    for (const float size : {9.0f, 14.0f}) {
        const FontSpec font{L"宋体", size};
        list.SetFont(font);
        // The form gets the same font so that its TextHeight measures the line the list should be
        // using.
        form.SetFont(font);
        // The 30 twips, 2 pixels at 96 dpi, are added before the conversion; rounding the two
        // parts separately could differ by a pixel.
        EXPECT_EQ(rowPixels(), TwipsToPixels(form.TextHeight(L"A") + 30, dpi())) << size;
        EXPECT_EQ(list.ItemHeight(), form.TextHeight(L"A") + 30) << size;
    }
}

TEST_F(ListBoxTest, MouseEventsCarryButtonShiftAndTwipsAroundTheListsOwnHandling) {
    Fill({L"a", L"b", L"c", L"d", L"e"});
    struct Case {
        UINT down, up;
        WPARAM flags;
        // A mouse message's flags carry Shift and Control but not Alt, so Alt has to be put in the
        // thread's keyboard state; 0x80 is the bit for a key that is down.
        BYTE altKey;  // held through the keyboard state
        int button, shift;
        int row;
    };
    // Buttons are reported as 1 left, 2 right and 4 middle; the shift value adds 1 for Shift, 2
    // for Control and 4 for Alt. The last case holds Shift and Alt, 1 + 4 = 5.
    const Case cases[] = {
        {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 0, 1, 0, 2},
        {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON | MK_SHIFT, 0, 1, 1, 3},
        {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON | MK_CONTROL, 0, 2, 2, 1},
        {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON | MK_SHIFT, 0x80, 4, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        BYTE keys[256]{};
        GetKeyboardState(keys);
        keys[VK_MENU] = c.altKey;
        SetKeyboardState(keys);

        // Starts at -1, which no case expects, so an event that never fired is noticed.
        struct Seen {
            int button = -1, shift = -1;
            float x = 0, y = 0;
            bool flagged = false;
        } down, up;
        // Both handlers read the row's flag at the moment they run, which shows on which side of
        // the list's own handling each event falls.
        list.MouseDown = [&](int button, int shift, float x, float y) {
            down = {button, shift, x, y, list.Selected(c.row)};
        };
        list.MouseUp = [&](int button, int shift, float x, float y) {
            up = {button, shift, x, y, list.Selected(c.row)};
        };
        const bool wasFlagged = list.Selected(c.row);
        const int x = 17;
        // The middle of the row, counted from the top of the list, so no row above may be scrolled
        // away. With rows of 16 pixels, row 2 gives 2 * 16 + 8 = 40.
        const int y = c.row * rowPixels() + rowPixels() / 2;
        SendMessageW(list.Handle(), c.down, c.flags, MAKELPARAM(x, y));
        // On release the button is already up, so its bit is taken out of the flags while Shift
        // and Control stay.
        SendMessageW(list.Handle(), c.up, c.flags & ~static_cast<WPARAM>(MK_LBUTTON | MK_RBUTTON | MK_MBUTTON),
                     MAKELPARAM(x, y));

        EXPECT_EQ(down.button, c.button);
        EXPECT_EQ(down.shift, c.shift);
        EXPECT_FLOAT_EQ(down.x, PixelsToTwipsF(x, dpi()));
        EXPECT_FLOAT_EQ(down.y, PixelsToTwipsF(y, dpi()));
        EXPECT_EQ(up.button, c.button);
        EXPECT_FLOAT_EQ(up.y, down.y);
        if (c.button == 1) {
            // A left click toggles the row's flag between the two events.
            EXPECT_EQ(down.flagged, wasFlagged);
            EXPECT_EQ(up.flagged, !wasFlagged);
            EXPECT_EQ(list.ListIndex(), c.row);
        }
    }
    // The last case leaves Alt down in the thread's keyboard state; it is released here so that
    // later tests do not see it.
    BYTE keys[256]{};
    GetKeyboardState(keys);
    keys[VK_MENU] = 0;
    SetKeyboardState(keys);
}

TEST_F(ListBoxTest, KeyDownFiresBeforeTheCaretMovesAndCanSwallowTheKey) {
    Fill({L"a", L"b", L"c", L"d"});
    list.SetListIndex(1);
    // -2 and not -1, because -1 is a real answer meaning no current row.
    int seenIndex = -2;
    int seenKey = 0;
    list.KeyDown = [&](int& key, int) {
        seenKey = key;
        seenIndex = list.ListIndex();
    };
    SendMessageW(list.Handle(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(seenKey, VK_DOWN);
    EXPECT_EQ(seenIndex, 1);
    EXPECT_EQ(list.ListIndex(), 2);

    // Setting the key to 0 swallows it: row 3 exists, so a Down that got through would have moved
    // the current row from 2.
    list.KeyDown = [](int& key, int) { key = 0; };
    SendMessageW(list.Handle(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(list.ListIndex(), 2);
}

TEST_F(ListBoxTest, AKeyMakesARowCurrentInAFreshList) {
    Fill({L"a", L"b", L"c"});
    int clicks = 0;
    list.Click = [&] { ++clicks; };
    // End goes to the last row, 2, which cannot be mistaken for the native caret's starting place
    // at 0. The key alone must turn "no row" into a current row and fire Click.
    SendMessageW(list.Handle(), WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_GE(clicks, 1);
}

}  // namespace
}  // namespace varnicle::ui::test
