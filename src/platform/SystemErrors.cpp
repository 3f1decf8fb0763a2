/*
 * Every form here grows from one lookup: the raw message is fetched, trimmed to a single line, and
 * joined to a number that may differ from the code looked up.
 */
#include "platform/SystemErrors.h"

#include <windows.h>

namespace varnicle {

std::wstring SystemErrorText(std::int32_t code) {
    if (code == 0) return L"NO_ERROR";
    if (code == ERROR_SERVICE_DATABASE_LOCKED) return L"ERROR_DATABASE_LOCKED";
    wchar_t buffer[256];
    // No arguments are passed, so inserts such as %1 must be ignored. A message too long for the
    // buffer makes the call return 0, and the code falls through to UNKNOWN_ERROR.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        static_cast<DWORD>(code), 0, buffer, 256, nullptr);
    if (length > 0) return std::wstring(buffer, length);
    return L"UNKNOWN_ERROR " + std::to_wstring(code);
}

std::wstring SystemErrorLine(std::int32_t code) {
    std::wstring text = SystemErrorText(code);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    return text;
}

std::wstring SystemErrorWithCode(std::int32_t code) { return SystemErrorWithNumber(code, code); }

std::wstring SystemErrorWithNumber(std::int32_t code, std::int32_t shownNumber) {
    return SystemErrorLine(code) + L" = " + std::to_wstring(shownNumber);
}

}  // namespace varnicle
