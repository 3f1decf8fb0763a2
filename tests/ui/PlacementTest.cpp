// Twips in, twips out; pixels on screen from the DPI.
#include <string>
#include <vector>

#include "UiFixture.h"
#include "ui/Label.h"

namespace varnicle::ui::test {
namespace {

TEST_F(UiTest, ChildRectangleReadsBackAsSetAndLandsOnDpiPixels) {
    const TwipsRect cases[] = {
        {0, 0, 1, 1},           // below one pixel
        {7, 13, 1441, 299},     // not multiples of a pixel
        {120, 240, 3000, 1500}, // whole pixels at 96 dpi
        {1500, 30, 15, 29},
    };
    Label label;
    label.Create(frame, TwipsRect{10, 10, 100, 100}, L"x");
    for (const TwipsRect& rect : cases) {
        SCOPED_TRACE(testing::Message() << rect.left << "," << rect.top << "," << rect.width << "," << rect.height);
        label.Move(rect);
        EXPECT_EQ(label.Rect(), rect);
        EXPECT_EQ(label.Left(), rect.left);
        EXPECT_EQ(label.Height(), rect.height);
        const RECT placed = RectInParent(label.Handle());  // relative to the frame
        EXPECT_EQ(placed.left, px(rect.left));
        EXPECT_EQ(placed.top, px(rect.top));
        EXPECT_EQ(placed.right - placed.left, px(rect.width));
        EXPECT_EQ(placed.bottom - placed.top, px(rect.height));
    }
    label.SetWidth(777);
    EXPECT_EQ(label.Rect(), (TwipsRect{1500, 30, 777, 29}));
}

TEST_F(UiTest, FormIsCentredWithOuterSize) {
    RECT outer{};
    GetWindowRect(form.Handle(), &outer);
    EXPECT_EQ(form.Width(), 10000);
    EXPECT_EQ(form.Height(), 7000);
    EXPECT_EQ(outer.right - outer.left, px(10000));
    EXPECT_EQ(outer.bottom - outer.top, px(7000));
    EXPECT_NEAR(outer.left, (GetSystemMetrics(SM_CXSCREEN) - px(10000)) / 2, 1);
    EXPECT_EQ(px(form.Left()), outer.left);
    // The client area is what is left inside border and caption.
    EXPECT_LT(form.ScaleHeight(), form.Height());

    form.Move(1440, 720, 8001, 6007);
    EXPECT_EQ(form.Rect(), (TwipsRect{1440, 720, 8001, 6007}));
    GetWindowRect(form.Handle(), &outer);
    EXPECT_EQ(outer.left, px(1440));
    EXPECT_EQ(outer.right - outer.left, px(8001));

    // A size given to the window directly (the user dragging the border) is taken over.
    SetWindowPos(form.Handle(), nullptr, 0, 0, 500, 410, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(form.Width(), PixelsToTwips(500, dpi()));
    EXPECT_EQ(form.Height(), PixelsToTwips(410, dpi()));
    // Where the pixels did not change, the twips stay as they were.
    EXPECT_EQ(form.Left(), 1440);
}

TEST(FormEvents, LoadBeforeShowingResizeOnSizeUnloadMayCancelClosing) {
    Form form;
    form.Create(L"events", 6000, 4000, false);
    EXPECT_EQ(GetWindowLongPtrW(form.Handle(), GWL_STYLE) & WS_MAXIMIZEBOX, 0);
    std::vector<std::string> events;
    form.Load = [&] { events.push_back(IsWindowVisible(form.Handle()) ? "load visible" : "load"); };
    form.Resize = [&] { events.push_back("resize " + std::to_string(form.ScaleWidth() > 0)); };
    bool cancel = true;
    form.Unload = [&](bool& cancelled) {
        events.push_back("unload");
        cancelled = cancel;
    };
    form.Show();
    form.Move(0, 0, 7000, 4000);
    form.Close();
    EXPECT_TRUE(IsWindow(form.Handle())) << "a cancelled unload keeps the form";
    cancel = false;
    form.Close();
    EXPECT_EQ(form.Handle(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"load", "resize 1", "resize 1", "unload", "unload"}));
}

TEST_F(UiTest, TextHeightFollowsTheFormFont) {
    form.SetFont(FontSpec{L"宋体", 9.0f});
    const int small = form.TextHeight(L"A");
    form.SetFont(FontSpec{L"宋体", 18.0f});
    const int large = form.TextHeight(L"A");
    EXPECT_GT(large, small);
    EXPECT_EQ(form.TextHeight(L"A\nB"), PixelsToTwips(2 * px(large), dpi()));
}

}  // namespace
}  // namespace varnicle::ui::test
