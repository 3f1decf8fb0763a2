#pragma once
// A text of any script as one word of a POSIX shell's command line (sh, dash,
// bash, zsh, ksh), for the command lines the program prints to be pasted.
#include <string>
#include <string_view>

namespace varnicle {

// One word that the shell reads back as exactly `text` and in which nothing
// is expanded or run: single-quoted, a ' written as '\''. A character that
// a line of text cannot show as it is (C0 and C1 controls, DEL, the line and
// paragraph separators, U+FEFF, U+FFFE, U+FFFF) comes from printf as the
// octal of its UTF-8 bytes ("$(printf '\342\200\250')"), so that the word
// stays one line of printable characters; a command substitution drops the
// line feeds it ends in, so a line feed (which no file name holds) can be
// lost there. A lone surrogate (no character at all) becomes U+FFFD.
std::wstring PosixShellWord(std::wstring_view text);

}  // namespace varnicle
