// The wait cursor shown for the life of a scope and the previous one given
// back on every path.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "ui/WaitCursor.h"

namespace varnicle::ui::test {
namespace {

TEST(WaitCursorTest, ShowsTheWaitCursorAndGivesThePreviousOneBack) {
    const HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    ASSERT_NE(cross, wait);
    SetCursor(cross);
    {
        const WaitCursor busy;
        EXPECT_EQ(GetCursor(), wait);
        {
            const WaitCursor nested;
            EXPECT_EQ(GetCursor(), wait);
        }
        EXPECT_EQ(GetCursor(), wait) << "a nested scope ended the outer one's cursor";
    }
    EXPECT_EQ(GetCursor(), cross);

    try {
        const WaitCursor busy;
        throw std::runtime_error("reload failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(GetCursor(), cross);
}

}  // namespace
}  // namespace varnicle::ui::test
