// Which colour slot an item text takes, and what the colouring mode makes of
// it for the background and the text of a plain item.
#include "ListPaintSupport.h"

using namespace varnicle;
using namespace varnicle::test;

namespace {

// Each slot holds a value of its own, so a result names the slot it came from.
ColorScheme NumberedSlots() {
    ColorScheme colors;
    for (std::int32_t slot = 0; slot < kColorSlotCount - 1; ++slot) colors.ColorSlot(slot, 1000 + slot);
    return colors;
}

TEST(ColorWordsTest, WholeTextsTakeTheirSlotsAndEverythingElseNone) {
    ColorScheme colors = NumberedSlots();
    const std::pair<std::wstring, std::int32_t> cases[] = {
        {L"Running", 0}, {L"Stopped", 1}, {L"Paused", 2}, {L"Starting", 3}, {L"Stopping", 1},
        {L"Kernel Mode Driver", 6}, {L"File System Driver", 7}, {L"Adapter", 8}, {L"Driver Service", 9},
        {L"Win32 Own Process", 15}, {L"Win32 Shared Process", 16}, {L"Own Interactive Process", 17},
        {L"Shared Interactive", 18}, {L"Disabled", 14}, {L"Automatic", 10}, {L"Boot", 11}, {L"Manual", 13},
        {L"System", 12},
        // What the state, type and start-type columns show.
        {L"运行  ", 0}, {L"停止  ", 1}, {L"暂停  ", 2}, {L"启动  ", 3}, {L"继续  ", 4},
        {L"内核模块驱动服务        ", 6}, {L"文件系统驱动服务        ", 7}, {L"适配器服务     ", 8},
        {L"驱动服务    ", 9}, {L"Win32 进程     ", 15}, {L"Win32 共享进程      ", 16}, {L"互动进程    ", 17},
        {L"互动共享    ", 18}, {L"自动  ", 10}, {L"引导  ", 11}, {L"系统  ", 12}, {L"手动  ", 13},
        {L"禁用  ", 14},
        // Delayed and trigger starts as their start type; per-user templates
        // and instances as their process kind.
        {L"自动(延迟)", 10}, {L"自动(触发)", 10}, {L"手动(触发)", 13},
        {L"用户进程模板    ", 15}, {L"用户进程实例    ", 15}, {L"用户共享模板    ", 16}, {L"用户共享实例    ", 16},
    };
    for (const auto& [text, slot] : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << slot);
        EXPECT_EQ(colors.ColorForText(text), 1000 + slot);
    }
    for (const wchar_t* text : {L"Running ", L"running", L"运行", L"运行   ", L"", L"Service0", L"未知  "}) {
        EXPECT_EQ(colors.ColorForText(text), -1);
    }
}

TEST(ColorWordsTest, ModeDecidesWhetherTheBackgroundOrTheTextIsColoured) {
    ColorScheme colors = NumberedSlots();
    struct Case {
        std::int32_t mode;
        const wchar_t* text;
        COLORREF back;
        COLORREF fore;
    };
    const Case cases[] = {
        {0, L"停止  ", 1001, 1019}, {0, L"Service0", 1020, 1019},
        {1, L"停止  ", 1020, 1001}, {1, L"Service0", 1020, 1019},
        {2, L"停止  ", 1020, 1019}, {-5, L"停止  ", 1020, 1019},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        colors.ColorSlot(kSlotColoringMode, c.mode);
        EXPECT_EQ(colors.ItemBackColor(c.text), c.back);
        EXPECT_EQ(colors.ItemTextColor(c.text), c.fore);
    }
}

}  // namespace
