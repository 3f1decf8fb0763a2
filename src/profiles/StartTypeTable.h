#pragma once
// Stored start-type texts: the column's display texts and the English words.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnicle {

// The start type code of a stored text, compared without regard to case and
// without trailing blanks; nullopt for anything else ("未知", "0", ...).
std::optional<std::int32_t> StartTypeFromProfile(std::wstring_view stored);

// A delayed-start line's value: "1" true, "0" false (blanks around them
// allowed); nullopt for no line (the reader's default is empty) or any other
// text, which leaves the delay as it is.
std::optional<bool> DelayedStartFromProfile(std::wstring_view stored);
// The value written for a delay.
inline const wchar_t* DelayedStartValue(bool delayed) { return delayed ? L"1" : L"0"; }
// A start type as the report shows it with its delay: without its trailing
// blanks and, when delayed, followed by "(延迟)".
std::wstring StartTypeWithDelay(std::wstring_view startType, std::optional<bool> delayed);

}  // namespace varnicle
