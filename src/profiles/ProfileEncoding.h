#pragma once
// How a reader sees a profile file's bytes: a file that opens with a
// byte-order mark (UTF-8, UTF-16 little or big endian) is read as that text;
// a file without one as UTF-8 when it is valid UTF-8 and holds characters
// beyond ASCII (what many editors save by default: code-page-936 text
// almost never is valid UTF-8), else as code page 936, as the platform's
// reader does. A file that is neither is not read at all: guessed, its
// names and descriptions would match nothing and a check would say that
// every service is missing rather than that the file cannot be read.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace varnicle {

// The reading failure of a file that is neither UTF-8 nor code page 936:
// the system's code for text with no mapping (UnreadableProfileLine words it).
inline constexpr std::int32_t kUndecodableProfile = ERROR_NO_UNICODE_TRANSLATION;

struct ProfileFileText {
    std::string bytes;        // the text in code page 936, without the mark
    bool converted = false;   // read through another encoding: its bytes differ from `bytes`
    bool decodable = true;    // false: neither UTF-8 nor code page 936 (`bytes` is empty)
};

// The file's text in code page 936; characters that code page cannot hold
// become '?', as they do for the platform's 8-bit reader.
ProfileFileText ProfileTextOfFile(std::string fileBytes);

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing beyond U+10FFFF.
bool IsUtf8Text(std::string_view bytes);
// Well-formed code page 936: every byte from 0x81 to 0xFE leads a pair whose
// second byte is 0x40 to 0x7E or 0x80 to 0xFE; 0xFF stands nowhere.
bool IsCodePage936Text(std::string_view bytes);

}  // namespace varnicle
