#pragma once
// How a reader sees a profile file's bytes: a file that opens with a
// byte-order mark (UTF-8, UTF-16 little or big endian) is read as that text,
// any other file as code page 936, as the platform's reader does.
#include <string>

namespace varnicle {

struct ProfileFileText {
    std::string bytes;       // the text in code page 936, without the mark
    bool converted = false;  // the file had a mark: its bytes differ from `bytes`
};

// The file's text in code page 936; characters that code page cannot hold
// become '?', as they do for the platform's 8-bit reader.
ProfileFileText ProfileTextOfFile(std::string fileBytes);

}  // namespace varnicle
