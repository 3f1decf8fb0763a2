// Right presses on a header: ascending, descending, then the manager's own
// order again; the header shows the state; the left button does not sort.
#include "TableFixture.h"
#include "TestSeams.h"

#include <algorithm>

using namespace varnicle;
using namespace varnicle::test;

namespace {

using SortTest = TableTest;

struct HeaderState {
    std::wstring tag;
    std::wstring tip;
    bool italic;
    friend bool operator==(const HeaderState&, const HeaderState&) = default;
    friend void PrintTo(const HeaderState& s, std::ostream* os) {
        *os << testing::PrintToString(s.tag) << "/" << testing::PrintToString(s.tip) << "/" << s.italic;
    }
};
const HeaderState kUnsorted{L"", L"单击右键排序", false};
const HeaderState kAscending{L"Sorted Asc", L"排序 升序", true};
const HeaderState kDescending{L"Sorted Dsc", L"排序 降序", true};

HeaderState StateOf(const ui::Label& header) { return {header.Tag(), header.ToolTipText(), header.Font().italic}; }

void RightPress(const ui::Label& header) {
    SendMessageW(header.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 5));
    SendMessageW(header.Handle(), WM_RBUTTONUP, 0, MAKELPARAM(10, 5));
}

TEST_F(SortTest, RightPressesCycleAscendingDescendingAndTheFilteredReload) {
    view.Combo2().SetListIndex(2);  // stopped services only
    LoadNames({L"b", L"A"});
    const auto enumerations = api.CallCount("EnumServicesStatusEx");

    RightPress(form.Table().Label1[1]);
    EXPECT_EQ(StateOf(form.Table().Label1[1]), kAscending);
    EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"A", L"b"}));
    EXPECT_EQ(Column(3), (std::vector<std::wstring>{L"C:\\svc\\A.exe", L"C:\\svc\\b.exe"}));  // rows move whole

    RightPress(form.Table().Label1[1]);
    EXPECT_EQ(StateOf(form.Table().Label1[1]), kDescending);
    EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"b", L"A"}));
    EXPECT_EQ(Column(3), (std::vector<std::wstring>{L"C:\\svc\\b.exe", L"C:\\svc\\A.exe"}));
    EXPECT_EQ(api.CallCount("EnumServicesStatusEx"), enumerations);

    api.services.push_back(MakeService(L"New"));
    RightPress(form.Table().Label1[1]);
    EXPECT_EQ(StateOf(form.Table().Label1[1]), kUnsorted);
    EXPECT_GT(api.CallCount("EnumServicesStatusEx"), enumerations);
    EXPECT_EQ(api.lastStateMask, 2u);
    EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"b", L"A", L"New"}));
}

TEST_F(SortTest, AfterASortNoRowIsCurrentOrMarkedAndTheFirstIsOnTop) {
    LoadRows(40);
    Click(1, 3);
    form.Table().List1[0].SetTopIndex(20);
    Pump(100);
    RightPress(form.Table().Label1[1]);
    RightPress(form.Table().Label1[1]);
    EXPECT_EQ(Column(1).front(), L"Svc139");
    EXPECT_EQ(Tops(), std::vector<int>(6, 0));
    EXPECT_EQ(Currents(), std::vector<int>(6, -1));
    EXPECT_EQ(Marks(), std::vector<std::vector<int>>(6));
    EXPECT_EQ(ServiceTableTestSeam::MarkedRow(form.Table()), 3);
    EXPECT_EQ(ServiceTableTestSeam::ActiveColumn(form.Table()), 1);
}

TEST_F(SortTest, KeysDifferingOnlyInCaseAreEqual) {
    LoadNames({L"beta", L"ALPHA", L"Beta", L"alpha"});
    RightPress(form.Table().Label1[1]);
    std::vector<std::wstring> names = Column(1);
    for (auto& name : names) std::transform(name.begin(), name.end(), name.begin(), ::towlower);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"alpha", L"alpha", L"beta", L"beta"}));
}

TEST_F(SortTest, DescendingIsExactlyTheReverseOfAscendingWithManyEqualKeys) {
    api.services.clear();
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
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(descending, ascending);
}

TEST_F(SortTest, AnotherHeaderStartsAscendingAndResetsTheFirst) {
    LoadNames({L"b", L"c", L"a"});
    RightPress(form.Table().Label1[4]);
    RightPress(form.Table().Label1[4]);
    ASSERT_EQ(StateOf(form.Table().Label1[4]), kDescending);
    RightPress(form.Table().Label1[2]);
    EXPECT_EQ(StateOf(form.Table().Label1[2]), kAscending);
    for (size_t i : {0, 1, 3, 4, 5}) EXPECT_EQ(StateOf(form.Table().Label1[i]), kUnsorted) << i;
    EXPECT_EQ(Column(2), (std::vector<std::wstring>{L"显示 a", L"显示 b", L"显示 c"}));
}

TEST_F(SortTest, LeftPressDoesNotSortAndAnEmptyTableOnlyCycles) {
    LoadNames({L"b", L"a"});
    HWND header = form.Table().Label1[1].Handle();
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    EXPECT_EQ(StateOf(form.Table().Label1[1]).tag, L"");
    EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"b", L"a"}));

    LoadNames({});
    RightPress(form.Table().Label1[0]);
    EXPECT_EQ(StateOf(form.Table().Label1[0]), kAscending);
    RightPress(form.Table().Label1[0]);
    EXPECT_EQ(StateOf(form.Table().Label1[0]), kDescending);
    EXPECT_EQ(form.Table().List1[0].ListCount(), 0);
}

}  // namespace
