#pragma once
// The colours of the table's six column lists: 23 numbered colour slots and
// the list font size (a colour scheme), the user's display settings that
// fill it, and the painter that draws the lists' items in it.
#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/Environment.h"
#include "ui/ListBox.h"

namespace varnicle {

inline constexpr std::int32_t kColorSlotCount = 23;
inline constexpr std::int32_t kSlotHighlightBack = 5;
inline constexpr std::int32_t kSlotPlainText = 19;
inline constexpr std::int32_t kSlotPlainBack = 20;
inline constexpr std::int32_t kSlotHighlightText = 21;
inline constexpr std::int32_t kSlotColoringMode = 22;

// A value: the window that paints with it owns it.
class ColorScheme {
public:
    // Value -1 reads slot Index; any other value is stored and 0 returned. An
    // Index outside 0..22 stores nothing and reads 0.
    std::int32_t ColorSlot(std::int32_t Index, std::int32_t Value);
    std::int32_t ColorSlot(std::int32_t Index) const;
    // 0 colours the background by the item's text, 1 the text, any other neither.
    std::int32_t ColoringMode() const { return ColorSlot(kSlotColoringMode); }

    // The colour the word table gives an item text, or -1.
    std::int32_t ColorForText(const std::wstring& text) const;
    // Background and text colour of an item that is neither marked nor focused.
    COLORREF ItemBackColor(const std::wstring& text) const;
    COLORREF ItemTextColor(const std::wstring& text) const;

    // The lists' font size in points; none when the settings stopped before it.
    std::optional<float> ListFontSize;

    bool operator==(const ColorScheme&) const = default;

private:
    std::array<std::int32_t, kColorSlotCount> slots_{};
};

// The scheme the user's settings give (or the built-in set). Reading stops
// silently at the first value it cannot use: the slots behind it stay 0 and
// the font size is left unset.
ColorScheme LoadColorSettings(const Environment& environment);
// Gives the lists the scheme's font size, when it has one.
void ApplyListFont(const ColorScheme& colors, std::span<ui::ListBox> lists);

// Paints one item of an owner-drawn list in the scheme's colours: a marked
// or focused item in the highlight colours with a focus rectangle, any other
// in the colours its text and the colouring mode give. Always paints.
bool ListDrawProc(const DRAWITEMSTRUCT& item, const ColorScheme& colors);

}  // namespace varnicle
