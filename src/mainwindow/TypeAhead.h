#pragma once
// The letters typed in quick succession in the table, gathered as a list
// view gathers them to find a row by the start of its name.
#include <windows.h>

#include <optional>
#include <string>

namespace varnicle {

class TypeAhead {
public:
    // What to look for after a typed character.
    struct Search {
        std::wstring text;
        // Only one letter typed (or the same one again and again): the next
        // row after the current one that starts with it, so that it cycles.
        // Otherwise the first row from the top that starts with the text.
        bool cycle = false;
    };

    // Characters typed within this many milliseconds of each other count
    // as one text.
    explicit TypeAhead(UINT pauseMs) noexcept : pauseMs_(pauseMs) {}

    // A character typed at `time` (the message time, ms); nothing to look
    // for when it starts no search (a blank on its own).
    std::optional<Search> Type(wchar_t character, DWORD time);
    // The next character starts a new text.
    void Reset() noexcept { text_.clear(); }

private:
    UINT pauseMs_;
    std::wstring text_;
    DWORD last_ = 0;
};

}  // namespace varnicle
