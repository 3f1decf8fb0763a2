#pragma once
// The one way a system error code becomes text, for the service manager's
// refusals and file failures alike: the system's own message, that message
// as one line, and the line with its number as boxes and reports show it.
#include <cstdint>
#include <string>

namespace varnicle {

// The system's message for `code` as the system gives it (its line end
// included), or a fixed name for 0 and 1055, or "UNKNOWN_ERROR " and the code.
std::wstring SystemErrorText(std::int32_t code);
// The same as one line of a box or a report: without the line end and
// blanks the system ends it with.
std::wstring SystemErrorLine(std::int32_t code);
// "line = code": how every box and report says a failure.
std::wstring SystemErrorWithCode(std::int32_t code);
// The same with another number shown for it (a file failure's own number).
std::wstring SystemErrorWithNumber(std::int32_t code, std::int32_t shownNumber);

}  // namespace varnicle
