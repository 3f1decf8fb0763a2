// The list painter on a real frame, read back from the screen: the colouring
// modes, the highlight and focus rectangle of a marked row, a long Chinese
// text drawn whole, and only the lists' items reaching the painter.
#include "ListPaintSupport.h"
#include "service/SvcCodes.h"
#include "ui/Button.h"
#include "ui/Frame.h"
#include "ui/ListBox.h"

using namespace varnicle;
using namespace varnicle::test;

namespace {

constexpr COLORREF kRunning = RGB(0, 160, 0);       // slot 0
constexpr COLORREF kHighlight = RGB(0, 0, 128);     // slot 5
constexpr COLORREF kPlainText = RGB(20, 20, 20);    // slot 19
constexpr COLORREF kPlainBack = RGB(250, 250, 235); // slot 20
constexpr COLORREF kHighlightText = RGB(255, 255, 0);  // slot 21

const std::wstring kLongChinese = L"这是一段很长的中文服务描述用来检查最后一个字也被完整画出馨";

struct ListDrawProcTest : ::testing::Test {
    ui::Form form;
    ui::Frame frame;
    ui::ListBox list;
    ui::Button focusHolder;
    ColorScheme colors;
    int painted = 0;

    void SetUp() override {
        colors.ColorSlot(0, static_cast<std::int32_t>(kRunning));
        colors.ColorSlot(5, static_cast<std::int32_t>(kHighlight));
        colors.ColorSlot(19, static_cast<std::int32_t>(kPlainText));
        colors.ColorSlot(20, static_cast<std::int32_t>(kPlainBack));
        colors.ColorSlot(21, static_cast<std::int32_t>(kHighlightText));
        form.Create(L"list painter", 11000, 5000);
        frame.Create(form, {0, 0, 10800, 4200});
        list.Create(frame, {100, 100, 10000, 3000});
        for (const std::wstring& row : {SvcStateText(4), std::wstring(L"Running"), std::wstring(L"运行"),
                                        std::wstring(L"running"), kLongChinese, std::wstring(L"marked")})
            list.AddItem(row);
        focusHolder.Create(frame, {100, 3300, 1500, 400}, L"focus");
        form.Show();
        focusHolder.SetFocus();  // no row of the list has the focus
        frame.DrawItem = [this](const DRAWITEMSTRUCT& item) {
            ++painted;
            return ListDrawProc(item, colors);
        };
        RedrawWindow(frame.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }

    RECT Row(int index) const {
        RECT rect{};
        SendMessageW(list.Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
        return rect;
    }
    // Text pixels in a colour: enough of them to be characters, not noise.
    static bool HasText(const WindowPixels& pixels, const RECT& row, COLORREF back, COLORREF color) {
        return pixels.Blends(row, back, color) >= 5;
    }
};

TEST_F(ListDrawProcTest, ColouringModesColourTheStateCellByItsText) {
    struct Case {
        int mode;
        int row;
        COLORREF back;
        COLORREF text;
        COLORREF absent;  // a colour the row must not show
    };
    const Case cases[] = {
        {1, 0, kPlainBack, kRunning, kPlainText},  // "运行  ": its text in slot 0
        {0, 0, kRunning, kPlainText, kPlainBack},  // as background
        {2, 0, kPlainBack, kPlainText, kRunning},  // plain
        {1, 1, kPlainBack, kRunning, kPlainText},  // "Running"
        {0, 1, kRunning, kPlainText, kPlainBack},
        {1, 2, kPlainBack, kPlainText, kRunning},  // without its blanks: no word of the table
        {0, 3, kPlainBack, kPlainText, kRunning},  // other letter case: none either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", row " << c.row);
        colors.ColorSlot(22, c.mode);
        const WindowPixels pixels(list.Handle());
        const RECT row = Row(c.row);
        EXPECT_EQ(pixels.Dominant(row), c.back);
        EXPECT_TRUE(HasText(pixels, row, c.back, c.text));
        EXPECT_EQ(pixels.Count(row, c.absent) + pixels.Blends(row, c.back, c.absent), 0);
    }
}

TEST_F(ListDrawProcTest, MarkedRowIsHighlightedWithAFocusRectangleInEveryMode) {
    list.SetSelected(5, true);
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        colors.ColorSlot(22, mode);
        const WindowPixels pixels(list.Handle());
        const RECT row = Row(5);
        EXPECT_EQ(pixels.Dominant(row), kHighlight);
        EXPECT_TRUE(HasText(pixels, row, kHighlight, kHighlightText));
        // The focus rectangle inverts dots along the row's edges, never inside.
        const RECT topEdge{row.left, row.top, row.right, row.top + 1};
        const RECT inside{row.left + 1, row.top + 1, row.right - 1, row.bottom - 1};
        const COLORREF inverted = kHighlight ^ 0x00FFFFFF;
        EXPECT_GT(pixels.Count(topEdge, inverted), (row.right - row.left) / 4);
        EXPECT_LT(pixels.Count(inside, inverted), 5);
        // The row above is not marked: no highlight there.
        EXPECT_EQ(pixels.Count(Row(4), kHighlight), 0);
    }
}

TEST_F(ListDrawProcTest, LongChineseTextIsDrawnUpToItsLastCharacter) {
    colors.ColorSlot(22, 2);
    SIZE withoutLast{};
    SIZE whole{};
    {
        const WindowDC dc(list.Handle());
        const SelectedObject font(dc.get(), list.FontHandle());
        GetTextExtentPoint32W(dc.get(), kLongChinese.c_str(), static_cast<int>(kLongChinese.size() - 1), &withoutLast);
        GetTextExtentPoint32W(dc.get(), kLongChinese.c_str(), static_cast<int>(kLongChinese.size()), &whole);
    }
    const RECT row = Row(4);
    ASSERT_LT(whole.cx, row.right - row.left) << "the list is wide enough for the whole text";
    const WindowPixels pixels(list.Handle());
    const RECT lastCharacter{row.left + withoutLast.cx, row.top, row.left + whole.cx, row.bottom};
    const RECT behindText{row.left + whole.cx + 2, row.top, row.right, row.bottom};
    // Smoothed glyphs: every pixel off the background is ink.
    auto ink = [&](const RECT& r) {
        int n = 0;
        for (const auto& [color, count] : pixels.Colors(r)) n += color == kPlainBack ? 0 : count;
        return n;
    };
    EXPECT_GE(ink(lastCharacter), 10);
    EXPECT_EQ(ink(behindText), 0);
}

TEST_F(ListDrawProcTest, OnlyTheListsItemsReachThePainter) {
    painted = 0;
    RedrawWindow(list.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GE(painted, 6) << "every row of the list";

    painted = 0;
    DRAWITEMSTRUCT button{};
    button.CtlType = ODT_BUTTON;
    button.hwndItem = focusHolder.Handle();
    SendMessageW(frame.Handle(), WM_DRAWITEM, 7, reinterpret_cast<LPARAM>(&button));
    EXPECT_EQ(painted, 0);

    // Without the painter the list paints its rows itself, in its own colours.
    frame.DrawItem = nullptr;
    list.SetBackColor(RGB(255, 255, 255));
    RedrawWindow(list.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const WindowPixels pixels(list.Handle());
    EXPECT_EQ(pixels.Dominant(Row(0)), RGB(255, 255, 255));
    EXPECT_EQ(painted, 0);
    // Clicks on the list still reach the toolkit through the frame.
    int clicks = 0;
    list.Click = [&] { ++clicks; };
    const RECT row = Row(1);
    const LPARAM at = MAKELPARAM(row.left + 5, row.top + 2);
    SendMessageW(list.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list.Handle(), WM_LBUTTONUP, 0, at);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
