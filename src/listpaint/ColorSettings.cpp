#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <optional>

#include "listpaint/ListBackColor.h"

namespace varnicle {
namespace {

constexpr wchar_t kSection[] = L"Options";
constexpr float kDesignFontSize = 9.0f;
// Beyond this a list cannot take a font size (as the form designer refuses it).
constexpr float kLargestFontSize = 2160.0f;

// -1 in this table stands for a system colour, read when the set is loaded.
// The state (0-4) and start-type (10-14) colours are text on the window's
// white: each dark enough for 4.5:1 or more, as readable text needs.
constexpr COLORREF kBuiltIn[kColorSlotCount] = {
    RGB(0, 128, 0),     RGB(192, 0, 0),     RGB(176, 80, 0),    RGB(0, 112, 160),   RGB(160, 64, 96),
    COLORREF(-1),       RGB(255, 0, 255),   RGB(255, 192, 128), RGB(128, 128, 128), RGB(128, 128, 0),
    RGB(64, 64, 224),   RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 64, 0),    RGB(112, 112, 112),
    RGB(128, 0, 0),     RGB(128, 64, 0),    RGB(64, 64, 0),     RGB(0, 128, 0),     COLORREF(-1),
    COLORREF(-1),       COLORREF(-1),       1,
};

std::int32_t BuiltInValue(std::int32_t slot) {
    switch (slot) {
    case kSlotHighlightBack: return static_cast<std::int32_t>(GetSysColor(COLOR_HIGHLIGHT));
    case kSlotPlainText: return static_cast<std::int32_t>(GetSysColor(COLOR_WINDOWTEXT));
    case kSlotPlainBack: return static_cast<std::int32_t>(GetSysColor(COLOR_WINDOW));
    case kSlotHighlightText: return static_cast<std::int32_t>(GetSysColor(COLOR_HIGHLIGHTTEXT));
    default: return static_cast<std::int32_t>(kBuiltIn[slot]);
    }
}

bool OnlyBlanksFrom(const wchar_t* at) {
    while (*at == L' ' || *at == L'\t') ++at;
    return *at == L'\0';
}

// A decimal whole number that fits 32 bits, blanks around it allowed.
std::optional<std::int32_t> ParseInt32(const std::wstring& text) {
    if (text.empty()) return std::nullopt;
    wchar_t* end = nullptr;
    errno = 0;
    const long long value = std::wcstoll(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || !OnlyBlanksFrom(end)) return std::nullopt;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// A font size in points that a list accepts.
std::optional<float> ParseFontSize(const std::wstring& text) {
    if (text.empty()) return std::nullopt;
    wchar_t* end = nullptr;
    errno = 0;
    const float value = std::wcstof(text.c_str(), &end);
    if (end == text.c_str() || errno == ERANGE || !OnlyBlanksFrom(end)) return std::nullopt;
    if (!std::isfinite(value) || value <= 0.0f || value > kLargestFontSize) return std::nullopt;
    return value;
}

}  // namespace

void ApplyListFont(const ColorScheme& colors, std::span<ui::ListBox> lists) {
    if (!colors.ListFontSize) return;
    for (ui::ListBox& list : lists) {
        ui::FontSpec font = list.Font();
        font.size = *colors.ListFontSize;
        list.SetFont(font);
    }
}

ColorScheme LoadColorSettings(const Environment& environment) {
    ColorScheme colors;
    // Each installation folder has settings of its own.
    const std::wstring application = L"Drovelin\\" + environment.ProgramFolder();
    auto read = [&](const std::wstring& key, const wchar_t* fallback) {
        return environment.GetSetting(application, kSection, key, fallback);
    };

    if (read(L"Color Set", L"NO") != L"YES") {
        for (std::int32_t slot = 0; slot < kColorSlotCount; ++slot) colors.ColorSlot(slot, BuiltInValue(slot));
        colors.ListFontSize = kDesignFontSize;
        return colors;
    }
    for (std::int32_t slot = 0; slot < kColorSlotCount; ++slot) {
        wchar_t key[16];
        std::swprintf(key, std::size(key), L"Color %02d", static_cast<int>(slot));
        const std::optional<std::int32_t> value = ParseInt32(read(key, L"0"));
        if (!value) return colors;  // the rest stay 0
        colors.ColorSlot(slot, *value);
    }
    // One size for all six lists: read once.
    colors.ListFontSize = ParseFontSize(read(L"ListFontSize", L"9"));
    return colors;
}

}  // namespace varnicle
