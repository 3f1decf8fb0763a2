#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "listpaint/ListBackColor.h"
#include "service/SvcCodes.h"

namespace varnicle {
namespace {

struct ColorWord {
    std::wstring text;
    std::int32_t slot;
};

// Tried in order; the first whole, case-sensitive match gives the slot. The
// English names come first; then the padded texts the table's state, type
// and start-type columns actually show, taken from the code tables so that
// the two never drift apart.
const std::vector<ColorWord>& WordTable() {
    static const std::vector<ColorWord> table = [] {
        std::vector<ColorWord> words = {
            {L"Running", 0},
            {L"Stopped", 1},
            {L"Paused", 2},
            {L"Starting", 3},
            {L"Stopping", 1},
            {L"Kernel Mode Driver", 6},
            {L"File System Driver", 7},
            {L"Adapter", 8},
            {L"Driver Service", 9},
            {L"Win32 Own Process", 15},
            {L"Win32 Shared Process", 16},
            {L"Own Interactive Process", 17},
            {L"Shared Interactive", 18},
            {L"Disabled", 14},
            {L"Automatic", 10},
            {L"Boot", 11},
            {L"Manual", 13},
            {L"System", 12},
        };
        // Service states: running, stopped, paused, start pending, continue pending.
        const std::pair<long long, std::int32_t> states[] = {{4, 0}, {1, 1}, {7, 2}, {2, 3}, {5, 4}};
        for (const auto& [code, slot] : states) words.push_back({SvcStateText(code), slot});
        // Service types, in the order of the English names above.
        const std::pair<long long, std::int32_t> types[] = {{1, 6},   {2, 7},   {4, 8},    {8, 9},
                                                            {16, 15}, {32, 16}, {272, 17}, {288, 18}};
        for (const auto& [code, slot] : types) words.push_back({SvcTypeText(code), slot});
        // Per-user templates and instances take the colour of their process
        // kind: own (0x50, 0xD0) or shared (0x60, 0xE0).
        const std::pair<long long, std::int32_t> userTypes[] = {{80, 15}, {208, 15}, {96, 16}, {224, 16}};
        for (const auto& [code, slot] : userTypes) words.push_back({SvcTypeText(code), slot});
        // Start types: automatic, boot, system, manual, disabled.
        const std::pair<long long, std::int32_t> starts[] = {{2, 10}, {0, 11}, {1, 12}, {3, 13}, {4, 14}};
        for (const auto& [code, slot] : starts) words.push_back({StartTypeText(code), slot});
        // A delayed or trigger start is coloured as its start type.
        words.push_back({StartTypeText(L"2", StartMarks{.delayed = true}), 10});
        words.push_back({StartTypeText(L"2", StartMarks{.triggered = true}), 10});
        words.push_back({StartTypeText(L"3", StartMarks{.triggered = true}), 13});
        return words;
    }();
    return table;
}

}  // namespace

std::int32_t ColorScheme::ColorForText(const std::wstring& text) const {
    const auto& table = WordTable();
    const auto word = std::find_if(table.begin(), table.end(), [&](const ColorWord& w) { return w.text == text; });
    return word == table.end() ? -1 : ColorSlot(word->slot);
}

COLORREF ColorScheme::ItemBackColor(const std::wstring& text) const {
    const auto plain = static_cast<COLORREF>(ColorSlot(kSlotPlainBack));
    if (ColoringMode() != 0) return plain;
    const std::int32_t c = ColorForText(text);
    return c == -1 ? plain : static_cast<COLORREF>(c);
}

COLORREF ColorScheme::ItemTextColor(const std::wstring& text) const {
    const auto plain = static_cast<COLORREF>(ColorSlot(kSlotPlainText));
    if (ColoringMode() != 1) return plain;
    const std::int32_t c = ColorForText(text);
    return c == -1 ? plain : static_cast<COLORREF>(c);
}

}  // namespace varnicle
