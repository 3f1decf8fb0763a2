#pragma once
// Text to the bytes of a code page and back, through the platform's own
// converters: what the program writes for a file, a pipe or a profile is
// what the platform's 8-bit functions would write.
#include <optional>
#include <string>
#include <string_view>

namespace varnicle {

inline constexpr unsigned kUtf8CodePage = 65001;  // CP_UTF8

// The text's bytes in `codePage`. A character the page cannot hold becomes
// '?'; UTF-8 holds every character, and a lone surrogate (no character at
// all) is written as the bytes of U+FFFD. Nothing when the page is unknown.
std::string ToCodePage(std::wstring_view text, unsigned codePage);
// The text the bytes stand for in `codePage`; bytes that stand for no
// character become what the platform's reader makes of them (U+FFFD in
// UTF-8).
std::wstring FromCodePage(std::string_view bytes, unsigned codePage);
// As FromCodePage, but only bytes that are valid in `codePage` give a text.
std::optional<std::wstring> FromCodePageIfValid(std::string_view bytes, unsigned codePage);

inline std::string Utf8Of(std::wstring_view text) { return ToCodePage(text, kUtf8CodePage); }

}  // namespace varnicle
