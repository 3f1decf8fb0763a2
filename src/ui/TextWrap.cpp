#include "ui/TextWrap.h"

#include <algorithm>

namespace varnicle::ui {
namespace {

constexpr wchar_t kEllipsis[] = L"…";

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// The characters of the East Asian wide and full-width ranges, and every
// character beyond the basic plane (most of them are ideographs or emoji).
bool IsWide(wchar_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || IsHighSurrogate(c) || c == kEllipsis[0];
}

bool ClosesPhrase(wchar_t c) {
    return std::wstring_view(L"，。、；：！？）」』】》〉”’…,.;:!?)]}%").find(c) != std::wstring_view::npos;
}

// One character: a code unit, or a surrogate pair.
size_t UnitLength(std::wstring_view text, size_t at) {
    return IsHighSurrogate(text[at]) && at + 1 < text.size() ? 2 : 1;
}

int UnitColumns(wchar_t first) { return IsWide(first) ? 2 : 1; }

// How far closing punctuation may reach beyond a line: one wide mark.
constexpr int kHangingColumns = 2;

int TrailingPunctuationColumns(std::wstring_view text) {
    int columns = 0;
    while (!text.empty() && ClosesPhrase(text.back())) {
        columns += UnitColumns(text.back());
        text.remove_suffix(1);
    }
    return columns;
}

// What a line is made of: a run of blanks, a word of narrow characters, or
// one wide character (a line may break after any of them), each with the
// closing punctuation that follows it.
struct Piece {
    std::wstring text;
    int columns = 0;
    bool blank = false;
};

std::vector<Piece> Pieces(std::wstring_view paragraph) {
    std::vector<Piece> pieces;
    for (size_t at = 0; at < paragraph.size();) {
        const size_t length = UnitLength(paragraph, at);
        const std::wstring_view unit = paragraph.substr(at, length);
        const wchar_t c = unit.front();
        at += length;
        const int columns = UnitColumns(c);
        const bool blank = c == L' ';
        // A narrow character goes on with a narrow word; closing punctuation
        // stays with whatever it follows.
        const bool joins = !blank && !pieces.empty() && !pieces.back().blank &&
                           (ClosesPhrase(c) || (columns == 1 && !IsWide(pieces.back().text.back())));
        if (blank && !pieces.empty() && pieces.back().blank) {
            pieces.back().text += unit;
            ++pieces.back().columns;
        } else if (joins) {
            pieces.back().text += unit;
            pieces.back().columns += columns;
        } else {
            pieces.push_back({std::wstring(unit), columns, blank});
        }
    }
    return pieces;
}

void DropTrailingBlanks(std::wstring& line) {
    while (!line.empty() && line.back() == L' ') line.pop_back();
}

void WrapParagraph(std::wstring_view paragraph, int columns, std::vector<std::wstring>& lines) {
    std::wstring line;
    int used = 0;
    bool gap = false;  // blanks since the last piece placed on the line
    const auto endLine = [&] {
        DropTrailingBlanks(line);
        lines.push_back(std::move(line));
        line.clear();
        used = 0;
        gap = false;
    };
    for (const Piece& piece : Pieces(paragraph)) {
        if (piece.blank) {
            gap = !line.empty();
            continue;
        }
        // A piece that does not fit goes to the next line, unless only its
        // closing punctuation reaches beyond: that may hang out a little.
        const int hanging = TrailingPunctuationColumns(piece.text);
        const auto fits = [&](int width) {
            return width <= columns || (width - hanging <= columns && width <= columns + kHangingColumns);
        };
        if (!line.empty() && !fits(used + piece.columns + (gap ? 1 : 0))) endLine();
        if (gap && !line.empty()) {
            line += L' ';
            ++used;
        }
        gap = false;
        if (fits(used + piece.columns)) {
            line += piece.text;
            used += piece.columns;
            continue;
        }
        // A word longer than a line: broken between its characters.
        for (size_t at = 0; at < piece.text.size();) {
            const size_t length = UnitLength(piece.text, at);
            const int width = UnitColumns(piece.text[at]);
            if (!line.empty() && used + width > columns) endLine();
            line.append(piece.text, at, length);
            used += width;
            at += length;
        }
    }
    endLine();
}

}  // namespace

int TextColumns(std::wstring_view text) {
    int columns = 0;
    for (size_t at = 0; at < text.size(); at += UnitLength(text, at)) columns += UnitColumns(text[at]);
    return columns;
}

std::vector<std::wstring> WrapLines(std::wstring_view text, int columns, int maxLines) {
    columns = std::max(columns, 2);  // room for one wide character
    // Tabs as blanks, CR LF and CR as LF, other control characters gone.
    std::wstring clean;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\t') clean += L' ';
        else if (c == L'\r') clean += (i + 1 < text.size() && text[i + 1] == L'\n') ? L"" : L"\n";
        else if (c == L'\n' || c >= 0x20) clean += c;
    }
    const size_t first = clean.find_first_not_of(L" \n");
    if (first == std::wstring::npos) return {};
    clean = clean.substr(first, clean.find_last_not_of(L" \n") - first + 1);

    std::vector<std::wstring> lines;
    for (size_t start = 0;;) {
        const size_t end = clean.find(L'\n', start);
        WrapParagraph(std::wstring_view(clean).substr(start, end == std::wstring::npos ? end : end - start), columns,
                      lines);
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    if (maxLines > 0 && lines.size() > static_cast<size_t>(maxLines)) {
        lines.resize(static_cast<size_t>(maxLines));
        std::wstring& last = lines.back();
        // Room for the ellipsis, taken whole characters at a time.
        while (!last.empty() && TextColumns(last) + TextColumns(kEllipsis) > columns) {
            const bool pair = last.size() >= 2 && IsHighSurrogate(last[last.size() - 2]);
            last.resize(last.size() - (pair ? 2 : 1));
        }
        DropTrailingBlanks(last);
        last += kEllipsis;
    }
    return lines;
}

std::wstring WrapText(std::wstring_view text, int columns, int maxLines) {
    std::wstring joined;
    const std::vector<std::wstring> lines = WrapLines(text, columns, maxLines);
    for (size_t i = 0; i < lines.size(); ++i) joined += (i ? L"\r\n" : L"") + lines[i];
    return joined;
}

}  // namespace varnicle::ui
