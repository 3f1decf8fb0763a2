// Right presses on a header: ascending, descending, then the manager's own
// order again; left clicks: ascending, then descending, but not on the edge
// the left button drags; the header shows the state and an arrow; the marked
// service stays marked.
#include "TableFixture.h"
#include "TestSeams.h"

#include <algorithm>

using namespace varnicle;
using namespace varnicle::test;

namespace {

using SortTest = TableTest;

// What a header shows about its sort state, gathered so that one comparison covers tag, tip and
// italics together. The arrow is part of the header's text and has to be checked separately.
struct HeaderState {
    std::wstring tag;
    std::wstring tip;
    bool italic;
    friend bool operator==(const HeaderState&, const HeaderState&) = default;
    // GoogleTest finds this by argument-dependent lookup and uses it in failure messages, where
    // the wide strings would otherwise be hard to read.
    friend void PrintTo(const HeaderState& s, std::ostream* os) {
        *os << testing::PrintToString(s.tag) << "/" << testing::PrintToString(s.tip) << "/" << s.italic;
    }
};
const HeaderState kUnsorted{L"", L"单击排序 (右键: 升序, 降序, 原顺序)", false};
const HeaderState kAscending{L"Sorted Asc", L"排序 升序", true};
const HeaderState kDescending{L"Sorted Dsc", L"排序 降序", true};

HeaderState StateOf(const ui::Label& header) { return {header.Tag(), header.ToolTipText(), header.Font().italic}; }

// SendMessageW returns only after the header has handled the message, so a test can check the
// outcome on its next line.
void RightPress(const ui::Label& header) {
    SendMessageW(header.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 5));
    SendMessageW(header.Handle(), WM_RBUTTONUP, 0, MAKELPARAM(10, 5));
}

TEST_F(SortTest, RightPressesCycleAscendingDescendingAndTheFilteredReload) {
    view.Combo2().SetListIndex(2);  // stopped services only
    LoadNames({L"b", L"A"});
    // Counted after the load, so the check further down shows that ascending and descending
    // reorder the rows already read, without asking the manager again.
    const auto enumerations = api.CallCount("EnumServicesStatusEx");

    RightPress(form.Table().Label1[1]);
    EXPECT_EQ(StateOf(form.Table().Label1[1]), kAscending);
    EXPECT_EQ(form.Table().Label1[1].Text(), L"服务名称 ▲");
    EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"A", L"b"}));
    EXPECT_EQ(Column(3), (std::vector<std::wstring>{L"C:\\svc\\A.exe", L"C:\\svc\\b.exe"}));  // rows move whole

    RightPress(form.Table().Label1[1]);
    EXPECT_EQ(StateOf(form.Table().Label1[1]), kDescending);
    EXPECT_EQ(form.Table().Label1[1].Text(), L"服务名称 ▼");
    EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"b", L"A"}));
    EXPECT_EQ(Column(3), (std::vector<std::wstring>{L"C:\\svc\\b.exe", L"C:\\svc\\A.exe"}));
    EXPECT_EQ(api.CallCount("EnumServicesStatusEx"), enumerations);

    // Added behind the table's back: it can appear only if the third press reads the services
    // anew.
    api.services.push_back(MakeService(L"New"));
    RightPress(form.Table().Label1[1]);
    EXPECT_EQ(StateOf(form.Table().Label1[1]), kUnsorted);
    EXPECT_EQ(form.Table().Label1[1].Text(), L"服务名称");
    EXPECT_GT(api.CallCount("EnumServicesStatusEx"), enumerations);
    // The reload still carries the state filter chosen in Combo2, so going back to the manager's
    // order doesn't bring in running services.
    EXPECT_EQ(api.lastStateMask, 2u);
    EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"b", L"A", L"New"}));
}

TEST_F(SortTest, AfterASortTheMarkedServiceIsTheOneMarkedRowAndInView) {
    LoadRows(40);
    Click(1, 3);  // Svc103
    // Scrolls the marked row 3 out of view, so the sort itself has to bring the service back into
    // view.
    form.Table().List1[0].SetTopIndex(20);
    Pump(100);
    RightPress(form.Table().Label1[1]);
    RightPress(form.Table().Label1[1]);
    EXPECT_EQ(Column(1).front(), L"Svc139");
    // Descending from Svc139 at row 0, Svc103 stands at 139 - 103 = 36.
    const int row = 36;  // Svc103, counted from Svc139 down
    ASSERT_EQ(Column(1)[row], L"Svc103");
    EXPECT_EQ(Marks(), MarkedInAll(row));
    EXPECT_EQ(Currents(), std::vector<int>(6, row));
    EXPECT_EQ(form.LastIndex(), row);
    const std::vector<int> tops = Tops();
    EXPECT_EQ(tops, std::vector<int>(6, tops[0])) << "the columns stay in step";
    EXPECT_LE(tops[0], row);
    EXPECT_GT(tops[0] + form.Table().List1[1].Height() / form.Table().List1[1].ItemHeight(), row) << "in view";
    EXPECT_EQ(ServiceTableTestSeam::MarkedRow(form.Table()), row);
    EXPECT_EQ(ServiceTableTestSeam::ActiveColumn(form.Table()), 1);

    // Back to the manager's order (a reload): the same service, still the one mark.
    RightPress(form.Table().Label1[1]);
    EXPECT_EQ(Marks(), MarkedInAll(3));
    EXPECT_EQ(form.LastIndex(), 3);
}

TEST_F(SortTest, KeysDifferingOnlyInCaseAreEqual) {
    LoadNames({L"beta", L"ALPHA", L"Beta", L"alpha"});
    RightPress(form.Table().Label1[1]);
    std::vector<std::wstring> names = Column(1);
    // Names that differ only in case may come in either order, so they are folded before
    // comparing. A case-sensitive sort would still fail: ALPHA, Beta, alpha, beta folds to alpha,
    // beta, alpha, beta.
    for (auto& name : names) std::transform(name.begin(), name.end(), name.begin(), ::towlower);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"alpha", L"alpha", L"beta", L"beta"}));
}

TEST_F(SortTest, DescendingIsExactlyTheReverseOfAscendingWithManyEqualKeys) {
    api.services.clear();
    // Every third service runs, which gives 10 running and 20 stopped: only two different keys for
    // 30 rows, so nearly the whole order rests on how ties are placed.
    for (int i = 0; i < 30; ++i)
        api.services.push_back(MakeService(L"S" + std::to_wstring(i), SERVICE_WIN32_OWN_PROCESS,
                                           i % 3 == 0 ? SERVICE_RUNNING : SERVICE_STOPPED));
    form.GetServiceList(-1);
    RightPress(form.Table().Label1[4]);
    const std::vector<std::wstring> ascending = Column(1);
    const std::vector<std::wstring> states = Column(4);
    EXPECT_TRUE(std::is_sorted(states.begin(), states.end()));
    RightPress(form.Table().Label1[4]);
    std::vector<std::wstring> descending = Column(1);
    // Ties have to turn round too. Sorting again with a stable sort and the opposite comparison
    // would keep equal rows in their ascending order and fail here, although the states themselves
    // would be in the right order.
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(descending, ascending);
}

TEST_F(SortTest, AnotherHeaderStartsAscendingAndResetsTheFirst) {
    LoadNames({L"b", L"c", L"a"});
    // Two presses leave this header descending, so the next one would show it if it carried on
    // from there instead of starting its own cycle.
    RightPress(form.Table().Label1[4]);
    RightPress(form.Table().Label1[4]);
    ASSERT_EQ(StateOf(form.Table().Label1[4]), kDescending);
    RightPress(form.Table().Label1[2]);
    EXPECT_EQ(StateOf(form.Table().Label1[2]), kAscending);
    for (size_t i : {0, 1, 3, 4, 5}) EXPECT_EQ(StateOf(form.Table().Label1[i]), kUnsorted) << i;
    EXPECT_EQ(Column(2), (std::vector<std::wstring>{L"显示 a", L"显示 b", L"显示 c"}));
}

TEST_F(SortTest, LeftClicksSortAscendingThenDescendingExceptOnTheDraggedEdge) {
    LoadNames({L"b", L"a", L"c"});
    HWND header = form.Table().Label1[1].Handle();
    const auto leftClick = [&](int x) {
        SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
        SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
    };
    // On the right edge the left button drags it: no sort.
    const int edge = ui::TwipsToPixels(form.Table().Label1[1].Width(), form.Dpi()) - 2;
    leftClick(edge);
    EXPECT_EQ(StateOf(form.Table().Label1[1]).tag, L"");
    EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"b", L"a", L"c"}));

    // b is the middle one of three names, so its mark moves from row 0 to row 1 with the first
    // sort and belongs at row 1 in both directions.
    Click(1, 0);  // b
    leftClick(10);
    EXPECT_EQ(StateOf(form.Table().Label1[1]), kAscending);
    EXPECT_EQ(form.Table().Label1[1].Text(), L"服务名称 ▲");
    EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(Marks(), MarkedInAll(1));
    leftClick(10);
    EXPECT_EQ(StateOf(form.Table().Label1[1]), kDescending);
    EXPECT_EQ(form.Table().Label1[1].Text(), L"服务名称 ▼");
    EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"c", L"b", L"a"}));
    // From descending, a left click goes to ascending, where a right press would reload.
    leftClick(10);  // a left click never goes back to the manager's order
    EXPECT_EQ(StateOf(form.Table().Label1[1]), kAscending);
    EXPECT_EQ(Marks(), MarkedInAll(1));

    // Another header: it sorts, the first loses its arrow.
    HWND types = form.Table().Label1[0].Handle();
    SendMessageW(types, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    SendMessageW(types, WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    EXPECT_EQ(StateOf(form.Table().Label1[0]), kAscending);
    EXPECT_EQ(form.Table().Label1[1].Text(), L"服务名称");
    EXPECT_EQ(StateOf(form.Table().Label1[1]), kUnsorted);

    // An empty table still cycles its header. This header was ascending before the load, yet the
    // next press gives ascending again and not descending, so the load has put the cycle back to
    // its start.
    LoadNames({});
    RightPress(form.Table().Label1[0]);
    EXPECT_EQ(StateOf(form.Table().Label1[0]), kAscending);
    RightPress(form.Table().Label1[0]);
    EXPECT_EQ(StateOf(form.Table().Label1[0]), kDescending);
    EXPECT_EQ(form.Table().List1[0].ListCount(), 0);
}

}  // namespace
