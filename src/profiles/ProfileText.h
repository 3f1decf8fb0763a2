#pragma once
// Profile files are 8-bit text in code page 936 whatever the system's code
// page: Chinese key names must come back as the same bytes on every machine.
// A profile whose names or texts that code page cannot hold exactly is
// written in UTF-8 instead (with its byte-order mark): its readers then see
// every name as it is, never a '?' that another name shares.
#include <optional>
#include <string>
#include <string_view>

namespace varnicle {

inline constexpr unsigned kProfileCodePage = 936;

// The encoding of a profile's bytes once its byte-order mark is gone.
enum class ProfileCharset { CodePage936, Utf8 };

// A character that code page 936 cannot hold becomes '?'.
std::string ToProfileBytes(std::wstring_view text);
std::wstring FromProfileBytes(std::string_view bytes);
// The text a writer stores for a name or value: every CR and LF written as
// a blank, so that a text never adds lines of its own.
std::wstring OneLineProfileText(std::wstring_view text);
// The text as it comes back after a round trip through a code-page-936 file.
std::wstring AsStoredInProfile(std::wstring_view text);

// The text's bytes in `charset` when they give back exactly the same text:
// no best-fit stand-in ('∞' as '8'), no '?', no lone surrogate; else nothing.
std::optional<std::string> ExactProfileBytes(std::wstring_view text, ProfileCharset charset);
// The text that bytes in `charset` stand for.
std::wstring ProfileTextOf(std::string_view bytes, ProfileCharset charset);

// Case-insensitive equality over the whole texts.
bool SameIgnoringCase(std::wstring_view a, std::wstring_view b);
std::wstring ToLower(std::wstring_view text);
// Without its trailing blanks.
std::wstring_view WithoutTrailingBlanks(std::wstring_view text);

}  // namespace varnicle
