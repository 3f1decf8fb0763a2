// Redrawing held off for the life of a scope and given back on every path.
#include <stdexcept>

#include "UiFixture.h"
#include "ui/ListBox.h"
#include "ui/RedrawScope.h"

namespace varnicle::ui::test {
namespace {

// Two lists on the fixture's frame show when redrawing is suspended, using the vertical scroll
// range as the visible sign. Each test fills a list inside a RedrawScope, then checks that the
// range has caught up once the scope has ended, whether normally, by an exception or after
// nesting.
class RedrawScopeTest : public UiTest {
protected:
    void SetUp() override {
        // The base comes first because the lists need its frame as their parent.
        UiTest::SetUp();
        for (auto& list : lists) list.Create(frame, TwipsRect{150, 150, 3000, 1500});
    }
    // A list's scroll bar follows its rows only while it may redraw.
    int ScrollMax(const ListBox& list) const {
        // Only the range is requested, and nMax stays 0 if the call fails.
        SCROLLINFO info{sizeof(info), SIF_RANGE, 0, 0, 0, 0, 0};
        GetScrollInfo(list.Handle(), SB_VERT, &info);
        return info.nMax;
    }
    void Fill(ListBox& list) {
        // Far more rows than the list's height can show, so a list free to redraw gets a range up
        // to the last index, 39.
        for (int i = 0; i < 40; ++i) list.AddItem(L"row " + std::to_wstring(i));
    }

    ListBox lists[2];
};

TEST_F(RedrawScopeTest, HoldsOffRedrawingUntilTheEndThenCatchesUp) {
    {
        RedrawScope scope{&lists[0], &lists[1]};
        EXPECT_TRUE(RedrawScope::IsSuspended(lists[1].Handle()));
        Fill(lists[0]);
        // Gives a late scroll bar update the chance to show itself before the check.
        Pump(50);
        EXPECT_EQ(ScrollMax(lists[0]), 0) << "the scroll bar followed a row added while suspended";
    }
    EXPECT_FALSE(RedrawScope::IsSuspended(lists[0].Handle()));
    EXPECT_GE(ScrollMax(lists[0]), 39);
}

TEST_F(RedrawScopeTest, GivesRedrawingBackWhenTheFillThrows) {
    try {
        RedrawScope scope{&lists[0]};
        Fill(lists[0]);
        throw std::runtime_error("fill failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(RedrawScope::IsSuspended(lists[0].Handle()));
    EXPECT_GE(ScrollMax(lists[0]), 39);
    lists[0].AddItem(L"after");
    EXPECT_GE(ScrollMax(lists[0]), 40);
}

TEST_F(RedrawScopeTest, OnlyTheOutermostScopeGivesRedrawingBack) {
    {
        RedrawScope outer{&lists[0]};
        {
            // Takes the whole array, so lists[0] is held twice and lists[1] only by this scope.
            RedrawScope inner(lists);
            Fill(lists[0]);
        }
        EXPECT_TRUE(RedrawScope::IsSuspended(lists[0].Handle()));
        EXPECT_FALSE(RedrawScope::IsSuspended(lists[1].Handle()));
        EXPECT_EQ(ScrollMax(lists[0]), 0);
    }
    EXPECT_GE(ScrollMax(lists[0]), 39);
}

}  // namespace
}  // namespace varnicle::ui::test
