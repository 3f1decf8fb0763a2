// A control whose window procedure another piece of code replaces after the
// toolkit took it over still gets its events through the forwarding, and
// its window is destroyed cleanly with the chain still in place.
#include "UiFixture.h"
#include "ui/Control.h"
#include "ui/ListBox.h"

#include <memory>

namespace varnicle::ui::test {
namespace {

WNDPROC g_previous = nullptr;
int g_forwarded = 0;

LRESULT CALLBACK Forwarding(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ++g_forwarded;
    return CallWindowProcW(g_previous, window, message, wParam, lParam);
}

class ProcedureChainTest : public UiTest {};

TEST_F(ProcedureChainTest, EventsPassThroughAProcedurePutOverTheToolkits) {
    auto list = std::make_unique<ListBox>();
    list->Create(frame, TwipsRect{150, 150, 3000, 1500});
    list->AddItem(L"row");
    int downs = 0;
    list->MouseDown = [&](int, int, float, float) { ++downs; };
    HWND window = list->Handle();
    g_forwarded = 0;
    g_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Forwarding)));

    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(downs, 1);
    EXPECT_GT(g_forwarded, 0);
    EXPECT_EQ(Control::FromHandle(window), list.get());
    EXPECT_EQ(list->ListCount(), 1);

    list.reset();  // destroys the window through the foreign procedure
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(Control::FromHandle(window), nullptr);
}

}  // namespace
}  // namespace varnicle::ui::test
