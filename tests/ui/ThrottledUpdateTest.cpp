// Controls whose changes reach their windows at most once per interval:
// readers and hooks see every change, the window only the last one, once.
#include "UiFixture.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/MessageWatch.h"

#include "ui/Label.h"
#include "ui/Shape.h"
#include "ui/ThrottledUpdate.h"

namespace varnicle::ui::test {
namespace {

using namespace std::chrono_literals;

// The text the window itself holds, read without a message to the control.
std::wstring WindowText(HWND window) {
    // Zeroed, so a failed read yields an empty string; longer texts are cut to 255 characters.
    wchar_t text[256] = {};
    InternalGetWindowText(window, text, 256);
    return text;
}

class ThrottledUpdateTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        label.Create(frame, TwipsRect{150, 150, 3000, 300}, L"start");
        bar.Create(frame, TwipsRect{150, 600, 300, 150}, ShapeKind::Rectangle);
        // Installed after Create, since it needs the window's handle; the initial text is
        // therefore not among the recorded ones.
        hook.emplace(label.Handle(), [this](const std::wstring& text) { hooked.push_back(text); });
    }
    // Removes the hook while the label's window still exists, before any member is destroyed.
    void TearDown() override { hook.reset(); }
    int WindowWidth() const { return RectInParent(bar.Handle()).right - RectInParent(bar.Handle()).left; }

    Label label;
    Shape bar;
    std::vector<std::wstring> hooked;
    // Optional, because it can only be built once SetUp has made the label's window.
    std::optional<varnicle::test::TextWatch> hook;  // what the label's window is given
};

TEST_F(ThrottledUpdateTest, ChangesReachTheWindowOnlyWhenDueAndTheHooksSeeEachOnce) {
    // An hour cannot pass during the test, so after the first call only a forced Tick or Release
    // can move changes to the windows.
    ThrottledUpdate update({&label, &bar}, 1h);
    EXPECT_TRUE(update.Tick()) << "the first call always passes changes on";
    label.SetText(L"row 1");
    label.SetText(L"row 2");
    bar.SetWidth(1500);
    EXPECT_EQ(label.Text(), L"row 2") << "the control answers with its newest text";
    EXPECT_EQ(bar.Width(), 1500);
    EXPECT_EQ(WindowText(label.Handle()), L"start");
    EXPECT_EQ(WindowWidth(), px(300));

    EXPECT_FALSE(update.Tick()) << "an hour has not passed";
    EXPECT_EQ(WindowText(label.Handle()), L"start");

    EXPECT_TRUE(update.Tick(true));
    EXPECT_EQ(WindowText(label.Handle()), L"row 2");
    EXPECT_EQ(WindowWidth(), px(1500));
    // Both texts were recorded when they were set, and passing "row 2" on to the window added no
    // third entry.
    EXPECT_EQ(hooked, (std::vector<std::wstring>{L"row 1", L"row 2"}));

    label.SetText(L"row 3");
    update.Release();
    EXPECT_EQ(WindowText(label.Handle()), L"row 3");
    label.SetText(L"after");
    EXPECT_EQ(WindowText(label.Handle()), L"after") << "released: changes go straight to the window";
    // The four are "row 1", "row 2", "row 3" and "after"; neither the forced Tick nor Release
    // recorded a text again.
    EXPECT_EQ(hooked.size(), 4u);
}

TEST_F(ThrottledUpdateTest, PassesChangesOnOnceTheIntervalHasPassed) {
    ThrottledUpdate update({&label}, 10ms);
    // Uses up the first call, which passes changes on regardless of time, so the next Tick depends
    // on the interval.
    update.Tick();
    label.SetText(L"later");
    // Three times the interval; a slow machine only makes the wait longer, so the change is due
    // either way.
    Sleep(30);
    EXPECT_TRUE(update.Tick());
    EXPECT_EQ(WindowText(label.Handle()), L"later");
}

TEST_F(ThrottledUpdateTest, TheEndOfTheObjectPassesTheLastChangeOn) {
    {
        ThrottledUpdate update({&label}, 1h);
        update.Tick();
        // Held back by the one-hour interval, so only the destructor at the closing brace can
        // bring it to the window.
        label.SetText(L"last");
    }
    EXPECT_EQ(WindowText(label.Handle()), L"last");
}

}  // namespace
}  // namespace varnicle::ui::test
