/*
 * Reads start types and delay flags back from profile text and words them for the report. Text
 * that matches nothing gives nullopt rather than a default, so callers can tell it from a real
 * value.
 */
#include "profiles/StartTypeTable.h"

#include "profiles/ProfileText.h"
#include "service/SvcCodes.h"

#include <string>

namespace varnicle {
namespace {

// The English words of the start types, indexed by code.
constexpr const wchar_t* kEnglish[] = {L"boot", L"system", L"automatic", L"manual", L"disabled"};

}  // namespace

std::optional<std::int32_t> StartTypeFromProfile(std::wstring_view stored) {
    const std::wstring_view text = WithoutTrailingBlanks(stored);
    for (std::int32_t code = 0; code < 5; ++code) {
        // The start-type column's own text, as a save stores it.
        const std::wstring display = StartTypeText(code);
        // Both sides lose their trailing blanks, so padding in the display text does not matter.
        // The lowest matching code wins.
        if (SameIgnoringCase(text, WithoutTrailingBlanks(display)) || SameIgnoringCase(text, kEnglish[code]))
            return code;
    }
    return std::nullopt;
}

std::optional<bool> DelayedStartFromProfile(std::wstring_view stored) {
    std::wstring_view text = WithoutTrailingBlanks(stored);
    while (!text.empty() && text.front() == L' ') text.remove_prefix(1);
    // Compared as text, not as a number: " 1 " is true, but "01" gives nullopt.
    if (text == L"1") return true;
    if (text == L"0") return false;
    return std::nullopt;
}

std::wstring StartTypeWithDelay(std::wstring_view startType, std::optional<bool> delayed) {
    std::wstring text(WithoutTrailingBlanks(startType));
    // An unknown delay is shown like none.
    if (delayed.value_or(false)) text += L"(延迟)";
    return text;
}

}  // namespace varnicle
