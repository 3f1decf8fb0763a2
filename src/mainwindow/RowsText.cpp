#include "mainwindow/RowsText.h"

namespace varnicle {

std::wstring RowsAsText(const std::vector<SvcRow>& rows) {
    std::wstring text;
    for (const SvcRow& row : rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0) text += L'\t';
            // The display texts' padding blanks are no part of the value.
            const size_t end = row[c].find_last_not_of(L' ');
            if (end != std::wstring::npos) text.append(row[c], 0, end + 1);
        }
        text += L"\r\n";
    }
    return text;
}

}  // namespace varnicle
