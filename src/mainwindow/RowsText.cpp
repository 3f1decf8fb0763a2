#include "mainwindow/RowsText.h"

namespace varnicle {
namespace {

// The display texts' padding blanks are no part of the value.
std::wstring_view Unpadded(const std::wstring& cell) {
    const size_t end = cell.find_last_not_of(L' ');
    return end == std::wstring::npos ? std::wstring_view() : std::wstring_view(cell).substr(0, end + 1);
}

}  // namespace

std::wstring RowsAsText(const std::vector<SvcRow>& rows) {
    std::wstring text;
    for (const SvcRow& row : rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0) text += L'\t';
            text += Unpadded(row[c]);
        }
        text += L"\r\n";
    }
    return text;
}

std::wstring RowsAsCsv(const std::vector<SvcRow>& rows) {
    std::wstring text;
    for (const SvcRow& row : rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0) text += L',';
            const std::wstring_view cell = Unpadded(row[c]);
            if (cell.find_first_of(L",\"\r\n") == std::wstring_view::npos) {
                text += cell;
                continue;
            }
            text += L'"';
            for (const wchar_t ch : cell) text += ch == L'"' ? std::wstring(L"\"\"") : std::wstring(1, ch);
            text += L'"';
        }
        text += L"\r\n";
    }
    return text;
}

}  // namespace varnicle
