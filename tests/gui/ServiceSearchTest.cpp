// The search panel: first letters of a cell in the active column, the next
// match after the last one with wrap-around, the result line.
#include "TableFixture.h"
#include "TestSeams.h"

using namespace varnicle;
using namespace varnicle::test;

namespace {

// Input goes in as window messages sent from the test's own thread. SendMessageW returns only
// after the window has handled the message, so each test can read the outcome on its next line,
// with no message loop or wait.
class SearchTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        // Rows count from 0. The names beginning with w, in mixed case, are at rows 1, 3 and 4;
        // alpha is 0, beta 2 and gamma 5, the numbers the tests below expect.
        LoadNames({L"alpha", L"Winmgmt", L"beta", L"wuauserv", L"WebClient", L"gamma"});
    }
    // The menu entry, as the form receives it from the pop-up menu.
    void OpenPanel() {
        SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(view.SearchColumn().Id(), 0), 0);
    }
    // One WM_CHAR per letter, as the keyboard would give them. The letters add to what the box
    // already holds, so Type(L"w") and then Type(L"e") search for "we".
    void Type(const std::wstring& text) {
        for (wchar_t ch : text) SendMessageW(form.Table().Text2.Handle(), WM_CHAR, ch, 1);
    }
    void Clear() { SendMessageW(form.Table().Text2.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"")); }
    void Next() { SendMessageW(form.Table().Command7[1].Handle(), BM_CLICK, 0, 0); }
    // A position below 0 means no match and gives an empty text, so the list is never asked for
    // row -1.
    std::wstring Found() const { return ServiceTableTestSeam::SearchFrom(form.Table()) < 0 ? L"" : form.Table().List1[1].List(ServiceTableTestSeam::SearchFrom(form.Table())); }
};

TEST_F(SearchTest, PanelOpensInABandAboveTheLowerPanelNamingTheActiveColumn) {
    Click(1, 0);
    // Leftovers of an earlier search, planted so that the empty text and the position -1 checked
    // below can only come from opening the panel.
    ServiceTableTestSeam::SetSearchFrom(form.Table(), 4);
    form.Table().Text2.SetText(L"old");
    // Both measures are taken before the panel opens, because opening it shrinks the table.
    const int tableHeight = form.Table().Frame1.Height();
    const int lowerTop = view.Frame2().Top();
    OpenPanel();
    EXPECT_TRUE(form.Table().Frame5.Visible());
    EXPECT_EQ(form.Table().Frame5.Text(), L"搜索服务 服务名称(&F)");
    // A band of its own: the table gives up the panel's height, the lower panel stays.
    EXPECT_EQ(form.Table().Frame5.Left(), view.Frame2().Left() + 75);
    EXPECT_EQ(form.Table().Frame5.Top(), view.Frame2().Top() - form.Table().Frame5.Height());
    EXPECT_EQ(form.Table().Frame1.Height(), tableHeight - form.Table().Frame5.Height());
    EXPECT_EQ(view.Frame2().Top(), lowerTop);
    EXPECT_GE(form.Table().Frame5.Top(), form.Table().HScroll1.Top() + form.Table().HScroll1.Height());
    EXPECT_EQ(form.Table().Text2.Text(), L"");
    EXPECT_EQ(form.Table().Label9.Text(), L"");
    EXPECT_EQ(ServiceTableTestSeam::SearchFrom(form.Table()), -1);

    SendMessageW(form.Table().Command7[0].Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(form.Table().Frame5.Visible());
    EXPECT_EQ(form.Table().Frame1.Height(), tableHeight);
}

TEST_F(SearchTest, FirstLettersFindTheFirstMatchIgnoringCaseAndNarrowFromTheTop) {
    Click(1, 0);
    OpenPanel();
    Type(L"w");
    EXPECT_EQ(Found(), L"Winmgmt");
    EXPECT_EQ(form.Table().Label9.Text(), L"搜索相关服务");
    EXPECT_EQ(Marks(), MarkedInAll(1));
    EXPECT_EQ(ServiceTableTestSeam::MarkedRow(form.Table()), 1);
    Next();
    EXPECT_EQ(Found(), L"wuauserv");
    Type(L"e");  // "we": from the top again
    EXPECT_EQ(Found(), L"WebClient");
    EXPECT_EQ(Marks(), MarkedInAll(4));
}

TEST_F(SearchTest, NextFindsTheFollowingMatchAndWrapsAround) {
    Click(1, 0);
    OpenPanel();
    Type(L"W");
    // Three presses of Next after the first match at row 1 go to rows 3 and 4, then past the end
    // and back to 1.
    std::vector<std::wstring> found{Found()};
    for (int i = 0; i < 3; ++i) {
        Next();
        found.push_back(Found());
    }
    EXPECT_EQ(found, (std::vector<std::wstring>{L"Winmgmt", L"wuauserv", L"WebClient", L"Winmgmt"}));

    Clear();
    Type(L"gam");  // a single match is found again
    Next();
    EXPECT_EQ(Found(), L"gamma");
    EXPECT_EQ(Marks(), MarkedInAll(5));
}

TEST_F(SearchTest, NothingFoundKeepsTheMarkAndNextThenSearchesFromTheTop) {
    // Marks row 2, which the failed search must leave marked.
    Click(1, 2);
    OpenPanel();
    Type(L"zz");
    EXPECT_EQ(form.Table().Label9.Text(), L"不存在相关服务");
    EXPECT_EQ(ServiceTableTestSeam::SearchFrom(form.Table()), -1);
    EXPECT_EQ(Marks(), MarkedInAll(2));

    form.Table().Text2.SetText(L"a");
    EXPECT_EQ(Found(), L"alpha");
    // Sets the position a failed search leaves. Found() would now be empty, so getting alpha again
    // shows that Next searched, beginning at row 0.
    ServiceTableTestSeam::SetSearchFrom(form.Table(), -1);
    Next();
    EXPECT_EQ(Found(), L"alpha");

    Clear();  // an empty text matches nothing
    EXPECT_EQ(form.Table().Label9.Text(), L"不存在相关服务");
    EXPECT_EQ(Marks(), MarkedInAll(0));
}

TEST_F(SearchTest, APressInAnotherColumnBetweenSearchesSwitchesTheColumn) {
    Click(1, 0);
    OpenPanel();
    Type(L"显示 b");
    EXPECT_EQ(form.Table().Label9.Text(), L"不存在相关服务");  // not a name
    // The typed text stays in the box; only the column changes, so Next looks for the same text
    // among the descriptions and stops at row 2.
    Click(2, 5);  // the description column
    Next();
    EXPECT_EQ(ServiceTableTestSeam::SearchFrom(form.Table()), 2);
    EXPECT_EQ(form.Table().Label9.Text(), L"搜索相关服务");
    EXPECT_EQ(form.Table().Frame5.Text(), L"搜索服务 服务描述(&F)");  // the caption names the column searched now
}

TEST_F(SearchTest, AnEmptyTableFindsNothing) {
    // Replaces the six rows from SetUp. With no row to come back to, the wrap-around of Next must
    // still end.
    LoadNames({});
    OpenPanel();
    Type(L"w");
    EXPECT_EQ(form.Table().Label9.Text(), L"不存在相关服务");
    Next();
    EXPECT_EQ(form.Table().Label9.Text(), L"不存在相关服务");
    EXPECT_EQ(ServiceTableTestSeam::SearchFrom(form.Table()), -1);
}

}  // namespace
