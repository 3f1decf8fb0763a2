#include "mainwindow/RowsText.h"

namespace varnicle {
namespace {

// The display texts' padding blanks are no part of the value.
std::wstring_view Unpadded(const std::wstring& cell) {
    const size_t end = cell.find_last_not_of(L' ');
    return end == std::wstring::npos ? std::wstring_view() : std::wstring_view(cell).substr(0, end + 1);
}

bool BreaksOrSeparates(wchar_t c) {
    return c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f' || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

// What a spreadsheet opening a CSV file takes for the start of a formula
// (and a tab or CR, which some strip before looking).
bool OpensFormula(std::wstring_view cell) {
    return !cell.empty() && std::wstring_view(L"=+-@\t\r").find(cell.front()) != std::wstring_view::npos;
}

}  // namespace

std::wstring RowsAsText(const std::vector<SvcRow>& rows) {
    std::wstring text;
    for (const SvcRow& row : rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0) text += L'\t';
            const std::wstring_view cell = Unpadded(row[c]);
            for (size_t i = 0; i < cell.size(); ++i) {
                if (!BreaksOrSeparates(cell[i])) {
                    text += cell[i];
                    continue;
                }
                text += L' ';
                // CR LF is one line break: one blank.
                if (cell[i] == L'\r' && i + 1 < cell.size() && cell[i + 1] == L'\n') ++i;
            }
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
            const std::wstring_view unpadded = Unpadded(row[c]);
            const std::wstring cell = (OpensFormula(unpadded) ? L"'" : L"") + std::wstring(unpadded);
            if (cell.find_first_of(L",\"\r\n") == std::wstring::npos) {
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
