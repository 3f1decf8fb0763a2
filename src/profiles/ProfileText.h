#pragma once
// Profile files are 8-bit text in code page 936 whatever the system's code
// page: Chinese key names must come back as the same bytes on every machine.
#include <string>
#include <string_view>

namespace varnicle {

inline constexpr unsigned kProfileCodePage = 936;

// A character that code page 936 cannot hold becomes '?'.
std::string ToProfileBytes(std::wstring_view text);
std::wstring FromProfileBytes(std::string_view bytes);
// The bytes a writer stores for a name or value: code page 936, with every
// CR and LF written as a blank so that a text never adds lines of its own.
std::string OneLineProfileBytes(std::wstring_view text);
// The text as it comes back after a round trip through a profile file.
std::wstring AsStoredInProfile(std::wstring_view text);

// Case-insensitive equality over the whole texts.
bool SameIgnoringCase(std::wstring_view a, std::wstring_view b);
std::wstring ToLower(std::wstring_view text);
// Without its trailing blanks.
std::wstring_view WithoutTrailingBlanks(std::wstring_view text);

}  // namespace varnicle
