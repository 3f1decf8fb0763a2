/*
 * Formats a LocalTime as fixed-width text, month first: 5 March 2024 at 9:07:02 gives "03-05-2024"
 * and "09:07:02".
 */
#include "profiles/ProfileFormat.h"

#include <cwchar>

namespace varnicle {

std::wstring ProfileDate(const LocalTime& time) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%02d-%02d-%04d", time.month, time.day, time.year);
    return text;
}

std::wstring ProfileTime(const LocalTime& time) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%02d:%02d:%02d", time.hour, time.minute, time.second);
    return text;
}

}  // namespace varnicle
