// A form closed while it loads is never shown, and its message loop does not
// wait for a window that no longer exists.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/Form.h"

namespace varnicle::ui::test {
namespace {

TEST(FormLifetimeTest, FormClosedByItsLoadEndsItsLoopAtOnce) {
    Form form;
    form.Create(L"closed while loading", 4000, 3000);
    bool unloaded = false;
    form.Load = [&] { form.Close(); };
    form.Unload = [&](bool&) { unloaded = true; };
    form.Show();
    EXPECT_TRUE(unloaded);
    EXPECT_EQ(form.Handle(), nullptr);
    // A loop that waited would end only by this timer, with 7.
    const UINT_PTR guard = SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(7); });
    EXPECT_EQ(form.Run(), 0);
    KillTimer(nullptr, guard);
}

}  // namespace
}  // namespace varnicle::ui::test
