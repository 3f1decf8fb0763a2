#pragma once
// How a reader sees a profile file's bytes: a file that opens with a
// byte-order mark (UTF-8, UTF-16 little or big endian) is read as that text;
// a file without one as UTF-8 when it is valid UTF-8 and holds characters
// beyond ASCII (what many editors save by default: code-page-936 text
// almost never is valid UTF-8), else as code page 936, as the platform's
// reader does. A file that is neither is not read at all: guessed, its
// names and descriptions would match nothing and a check would say that
// every service is missing rather than that the file cannot be read. A file
// in UTF-8 or UTF-16 keeps every character: a name that code page 936 cannot
// hold is not read as the '?' that stands for many.
#include "profiles/ProfileText.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace varnicle {

// The reading failure of a file that is neither UTF-8 nor code page 936:
// the system's code for text with no mapping (UnreadableProfileLine words it).
inline constexpr std::int32_t kUndecodableProfile = ERROR_NO_UNICODE_TRANSLATION;

struct ProfileFileText {
    // The text without its mark: in code page 936 for a file in that code
    // page (and one of ASCII alone, which reads the same either way), in
    // UTF-8 for a file in UTF-8 or UTF-16, every character as it is.
    std::string bytes;
    ProfileCharset charset = ProfileCharset::CodePage936;
    // The file is not `bytes` behind the mark its encoding is written with:
    // UTF-16, or UTF-8 without its mark. A write puts the whole file anew.
    bool converted = false;
    bool decodable = true;    // false: neither UTF-8 nor code page 936 (`bytes` is empty)
};

inline constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// The file's text, as above.
ProfileFileText ProfileTextOfFile(std::string fileBytes);

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing beyond U+10FFFF.
bool IsUtf8Text(std::string_view bytes);
// Well-formed code page 936: every byte from 0x81 to 0xFE leads a pair whose
// second byte is 0x40 to 0x7E or 0x80 to 0xFE; 0xFF stands nowhere.
bool IsCodePage936Text(std::string_view bytes);

}  // namespace varnicle
