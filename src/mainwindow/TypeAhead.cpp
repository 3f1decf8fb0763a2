// Typing the first letters of a service's name in any column of the table
// marks the first service whose name starts with them, as an arrow key
// marks a row; one letter typed again and again cycles through the services
// starting with it.
#include "mainwindow/TypeAhead.h"

#include "mainwindow/ServiceTable.h"

#include <algorithm>
#include <cwctype>

namespace varnicle {

std::optional<TypeAhead::Search> TypeAhead::Type(wchar_t character, DWORD time) {
    const bool continues = !text_.empty() && time - last_ <= pauseMs_;
    last_ = time;
    if (!continues) {
        text_.clear();
        if (character == L' ') return std::nullopt;  // a blank alone marks the row (the key did)
    }
    text_ += character;
    const wchar_t first = static_cast<wchar_t>(std::towlower(text_[0]));
    const bool oneLetter = std::all_of(text_.begin(), text_.end(), [first](wchar_t c) {
        return static_cast<wchar_t>(std::towlower(c)) == first;
    });
    if (oneLetter) return Search{text_.substr(0, 1), true};
    return Search{text_, false};
}

void ServiceTable::List1_KeyPress(int index, wchar_t& key) {
    if (key < L' ') return;  // Enter, Esc, Backspace: the list's own
    // Each column gathers its own text.
    if (index != typeAheadColumn_) typeAhead_.Reset();
    typeAheadColumn_ = index;
    const std::optional<TypeAhead::Search> search = typeAhead_.Type(key, static_cast<DWORD>(GetMessageTime()));
    // The list's own search would move to a row by the text of this column.
    key = 0;
    if (!search) return;
    ui::ListBox& column = List1[static_cast<size_t>(index)];
    // The name the user reads first: the service name column, whichever
    // column has the focus.
    const int row = List1[kNameColumn].FindPrefix(search->text, search->cycle ? column.ListIndex() : -1);
    if (row < 0) return;
    column.SetListIndex(row);
    MarkCurrentRow(index);
}

}  // namespace varnicle
