// The colour slots and the display settings read from the real per-user
// store: the built-in set, stored colours, missing keys, a bad value, and
// the lists' font size.
#include "ListPaintSupport.h"
#include "ui/Frame.h"
#include "ui/ListBox.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace varnicle;
using namespace varnicle::test;

namespace {

// The size SetUp gives every list before a load. The built-in set brings 9, so a list still at 12
// afterwards shows that the load left its font alone.
constexpr float kDesignSize = 12.0f;

// Members are destroyed in reverse order: the lists go before the frame and the form that hold
// them, and the settings store outlives them all. Keep that order when adding a member.
struct ColorSettingsTest : ::testing::Test {
    ScopedColorSettings settings;
    Win32Environment environment;
    ui::Form form;
    ui::Frame frame;
    std::array<ui::ListBox, 6> lists;

    ColorScheme colors;

    // Loads the settings as the window does: the scheme, then the lists' font.
    void Load() {
        // The loaded scheme replaces the former one, so a test may change the store and call Load
        // again in a loop. It has to come first because the list font is taken from it.
        colors = LoadColorSettings(environment);
        ApplyListFont(colors, lists);
    }
    std::vector<std::int32_t> AllColorSlots() const { return SlotsOf(colors); }

    void SetUp() override {
        form.Create(L"colour settings", 9000, 4000);
        frame.Create(form, {0, 0, 8800, 3500});
        for (size_t i = 0; i < lists.size(); ++i) {
            // Lists stand 1400 apart and are 1300 wide, so the sixth spans 7000 to 8300 and still
            // fits the frame's 8800.
            lists[i].Create(frame, {static_cast<int>(i) * 1400, 100, 1300, 2000});
            // Starts from the list's own font and changes only the size, so its other properties
            // stay as they were.
            ui::FontSpec font = lists[i].Font();
            font.size = kDesignSize;
            lists[i].SetFont(font);
        }
    }
    std::vector<float> FontSizes() const {
        std::vector<float> sizes;
        for (const auto& list : lists) sizes.push_back(list.Font().size);
        return sizes;
    }
    // The 6 has to match the length of the lists array, or every comparison with FontSizes fails
    // on length alone.
    static std::vector<float> AllSizes(float size) { return std::vector<float>(6, size); }
};

// The built-in set as the settings describe it: red, green, blue per slot,
// the system colours where the set takes them.
std::vector<std::int32_t> BuiltInSet() {
    auto rgb = [](int r, int g, int b) { return static_cast<std::int32_t>(RGB(r, g, b)); };
    auto sys = [](int index) { return static_cast<std::int32_t>(GetSysColor(index)); };
    // Position is the slot number: 23 entries for slots 0 to 22, the last being the colouring
    // mode, 1, and not a colour.
    return {rgb(0, 128, 0),     rgb(192, 0, 0),     rgb(176, 80, 0),    rgb(0, 112, 160),   rgb(160, 64, 96),
            sys(13),            rgb(255, 0, 255),   rgb(255, 192, 128), rgb(128, 128, 128), rgb(128, 128, 0),
            rgb(64, 64, 224),   rgb(128, 0, 128),   rgb(0, 128, 128),   rgb(192, 64, 0),    rgb(112, 112, 112),
            rgb(128, 0, 0),     rgb(128, 64, 0),    rgb(64, 64, 0),     rgb(0, 128, 0),     sys(8),
            sys(5),             sys(14),            1};
}

namespace {

// The contrast ratio of two colours as the accessibility guidelines define
// it: (lighter + 0.05) / (darker + 0.05) of their relative luminances.
double Luminance(COLORREF c) {
    // Scales a channel from 0..255 to 0..1 and linearises it. The three weights below add up to 1,
    // so black gives 0 and white gives 1.
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}
double Contrast(COLORREF a, COLORREF b) {
    const double la = Luminance(a), lb = Luminance(b);
    // Taking the larger luminance on top makes the argument order irrelevant. Equal colours give
    // 1; black on white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// The built-in state and start-type colours are text on the row's
// background: each reads at 4.5:1 or more against it.
TEST_F(ColorSettingsTest, TheBuiltInStateAndStartColoursReadAgainstTheRowBackground) {
    Load();
    const std::vector<std::int32_t> slots = AllColorSlots();
    const auto back = static_cast<COLORREF>(slots[kSlotPlainBack]);
    // Slots 0 to 4 colour the states and 10 to 14 the start types. On white, slot 14, grey 112,
    // has a luminance of about 0.162 and so reaches 1.05 / 0.212, about 4.95.
    for (const int slot : {0, 1, 2, 3, 4, 10, 11, 12, 13, 14}) {
        SCOPED_TRACE(slot);
        EXPECT_GE(Contrast(static_cast<COLORREF>(slots[static_cast<size_t>(slot)]), back), 4.5);
    }
}

TEST_F(ColorSettingsTest, NothingStoredGivesTheBuiltInSetModeOneAndNinePoints) {
    Load();
    EXPECT_EQ(AllColorSlots(), BuiltInSet());
    EXPECT_EQ(FontSizes(), AllSizes(9.0f));
    // The font reaches the window, and the rows follow its height.
    const int before = lists[0].ItemHeight();
    ui::FontSpec big = lists[0].Font();
    big.size = 20.0f;
    lists[0].SetFont(big);
    EXPECT_GT(lists[0].ItemHeight(), before);
}

TEST_F(ColorSettingsTest, OnlyAnExactYesSelectsTheStoredColours) {
    // Values that would show if a word were wrongly accepted: slot 0 would be 255 instead of the
    // built-in green, and the lists would be at 14 instead of 9.
    settings.Set(L"Color 00", L"255");
    settings.Set(L"ListFontSize", L"14");
    for (const wchar_t* notYes : {L"yes", L"Yes", L"YES ", L"NO"}) {
        SCOPED_TRACE(testing::Message() << std::string(notYes, notYes + wcslen(notYes)).c_str());
        settings.Set(L"Color Set", notYes);
        Load();
        EXPECT_EQ(AllColorSlots(), BuiltInSet());
        EXPECT_EQ(FontSizes(), AllSizes(9.0f));
    }
}

TEST_F(ColorSettingsTest, StoredColoursWithMissingKeysGiveZero) {
    settings.Set(L"Color Set", L"YES");
    settings.Set(L"Color 00", L"255");
    // Blanks around a number are accepted: this one is expected to load as 65280.
    settings.Set(L"Color 05", L" 65280 ");
    settings.Set(L"Color 19", L"16777215");
    // A fraction is fine for the font size, whereas a colour of 1.5 ends the loading, as the next
    // test shows.
    settings.Set(L"ListFontSize", L"10.5");
    Load();
    std::vector<std::int32_t> expected(kColorSlotCount, 0);  // no key for 20: black lists; none for 22: mode 0
    expected[0] = 255;
    expected[5] = 65280;
    expected[19] = 16777215;
    EXPECT_EQ(AllColorSlots(), expected);
    EXPECT_EQ(FontSizes(), AllSizes(10.5f));
}

TEST_F(ColorSettingsTest, TheFirstBadValueEndsTheLoadingSilently) {
    struct Case {
        const char* what;
        std::map<std::wstring, std::wstring> stored;
        int slotsTaken;  // slots 0 .. slotsTaken-1 hold their stored value
        float fontSize;
    };
    // A complete set of colours, slot i holding 1000 + i, but no ListFontSize, so a case has a
    // font size only if it adds one.
    std::map<std::wstring, std::wstring> all{{L"Color Set", L"YES"}};
    for (int i = 0; i < kColorSlotCount; ++i) {
        wchar_t key[16];
        swprintf(key, 16, L"Color %02d", i);
        all[key] = std::to_wstring(1000 + i);
    }
    // Works on a copy, so each case differs from the complete set in one key.
    auto with = [&](const std::wstring& key, const std::wstring& value) {
        auto changed = all;
        changed[key] = value;
        return changed;
    };
    // The order matters: the store is not emptied between cases, so a ListFontSize stays once
    // written. The cases that set it come last and each overwrites it, which leaves the colour
    // cases without one.
    const Case cases[] = {
        {"a word at slot 7", with(L"Color 07", L"green"), 7, kDesignSize},
        {"a fraction at slot 7", with(L"Color 07", L"1.5"), 7, kDesignSize},
        {"beyond 32 bits at slot 12", with(L"Color 12", L"4294967296"), 12, kDesignSize},
        {"an empty value at slot 0", with(L"Color 00", L""), 0, kDesignSize},
        {"a font size that is a word", with(L"ListFontSize", L"big"), kColorSlotCount, kDesignSize},
        {"a font size of 0", with(L"ListFontSize", L"0"), kColorSlotCount, kDesignSize},
        {"a usable font size", with(L"ListFontSize", L"11"), kColorSlotCount, 11.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to 12 before each load, so a size applied by an earlier case can't pass for the
        // result of this one.
        for (auto& list : lists) {
            ui::FontSpec font = list.Font();
            font.size = kDesignSize;
            list.SetFont(font);
        }
        for (const auto& [key, value] : c.stored) settings.Set(key, value);
        Load();
        // Slots from the bad one on are expected to be 0, not their built-in colours. With the bad
        // value at slot 7, slots 0 to 6 hold 1000 to 1006 and slots 7 to 22 are 0, the mode
        // included.
        std::vector<std::int32_t> expected(kColorSlotCount, 0);
        for (int i = 0; i < c.slotsTaken; ++i) expected[static_cast<size_t>(i)] = 1000 + i;
        EXPECT_EQ(AllColorSlots(), expected);
        EXPECT_EQ(FontSizes(), AllSizes(c.fontSize));
    }
}

TEST(ColorSlotTest, ReadsWritesAndIgnoresIndexesOutsideTheSlots) {
    ColorScheme colors;
    // The call returns the slot's former value, here 0, while storing the new one. A second
    // argument of -1 only reads, so -1 can't be stored this way.
    EXPECT_EQ(colors.ColorSlot(3, 77), 0);
    EXPECT_EQ(colors.ColorSlot(3, -1), 77);
    EXPECT_EQ(colors.ColorSlot(22, 2), 0);
    EXPECT_EQ(colors.ColorSlot(22, -1), 2);
    EXPECT_EQ(colors.ColoringMode(), 2);
    const auto before = SlotsOf(colors);
    // 23 is the first index past the last slot. Outside the range both reading and writing return
    // 0, and the comparison with the copy shows that no slot was touched.
    EXPECT_EQ(colors.ColorSlot(23, 5), 0);
    EXPECT_EQ(colors.ColorSlot(-2, -1), 0);
    EXPECT_EQ(colors.ColorSlot(23, -1), 0);
    EXPECT_EQ(colors.ColorSlot(-1, 9), 0);
    EXPECT_EQ(SlotsOf(colors), before);
}

}  // namespace
