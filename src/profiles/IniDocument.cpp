#include "profiles/IniDocument.h"

#include "profiles/ProfileText.h"

#include <windows.h>

#include <algorithm>

namespace varnicle {
namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1a; }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xfe; }
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The last ']' that stands as a character of its own: 0x5D is also a valid
// second byte of a double-byte character, which the platform (reading the
// line as characters) never takes for a bracket.
size_t LastClosingBracket(std::string_view text) {
    size_t found = std::string_view::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            ++i;
            continue;
        }
        if (text[i] == ']') found = i;
    }
    return found;
}

// A name or value ends at its first NUL: the platform keeps the line's
// layout (where '=' and ']' stand) but stores each text as a C string.
size_t EndAtNul(const std::string& bytes, size_t begin, size_t end) {
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(begin);
    return begin + static_cast<size_t>(std::find(first, bytes.begin() + static_cast<std::ptrdiff_t>(end), '\0') - first);
}

// One key for every spelling SameProfileName takes for one name: the
// text in upper case, as the platform's case-blind comparison folds it.
std::wstring FoldedName(std::string_view name) {
    const bool ascii = std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (ascii) {
        std::wstring folded(name.size(), L'\0');
        std::transform(name.begin(), name.end(), folded.begin(), [](char c) {
            return static_cast<wchar_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        });
        return folded;
    }
    const std::wstring text = FromProfileBytes(name);
    const int size = static_cast<int>(text.size());
    const int chars =
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(), size, nullptr, 0, nullptr, nullptr, 0);
    std::wstring folded(static_cast<size_t>(std::max(chars, 0)), L'\0');
    if (chars > 0)
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(), size, folded.data(), chars, nullptr,
                      nullptr, 0);
    return folded;
}

}  // namespace

bool SameProfileName(std::string_view a, std::string_view b) {
    if (a == b) return true;
    const bool ascii = std::none_of(a.begin(), a.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
                       std::none_of(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (ascii)
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
    return SameIgnoringCase(FromProfileBytes(a), FromProfileBytes(b));
}

std::string_view CutToWholeCharacters(std::string_view bytes, size_t limit) {
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t width = IsLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
        if (i + width > limit) break;
        i += width;
    }
    return bytes.substr(0, i);
}

IniDocument::IniDocument(std::string bytes) : bytes_(std::move(bytes)) { ParseFrom(0); }

void IniDocument::ParseFrom(size_t offset) {
    // Only what follows a change is parsed again: a key appended at the end
    // of a large file costs as little as one in a small one.
    while (!lines_.empty() && lines_.back().end >= offset) {
        IndexRemoved(lines_.size() - 1);
        lines_.pop_back();
    }
    size_t pos = lines_.empty() ? 0 : lines_.back().end;
    while (pos < bytes_.size()) {
        size_t end = pos;
        while (end < bytes_.size() && !IsLineBreak(bytes_[end])) ++end;
        Line line;
        line.begin = pos;
        line.end = end;
        size_t b = pos, e = end;
        while (b < e && IsBlank(bytes_[b])) ++b;
        while (e > b && IsBlank(bytes_[e - 1])) --e;
        if (b < e) {
            const std::string_view text(bytes_.data() + b, e - b);
            const size_t close = LastClosingBracket(text);
            if (text.front() == '[' && close != std::string_view::npos && close > 0) {
                line.section = true;
                line.nameBegin = b + 1;
                line.nameEnd = b + close;
            } else {
                const size_t equals = text.find('=');
                line.nameBegin = b;
                line.nameEnd = equals == std::string_view::npos ? e : b + equals;
                if (equals != std::string_view::npos) {
                    line.hasValue = true;
                    line.valueBegin = b + equals + 1;
                    line.valueEnd = e;
                    while (line.valueBegin < e && IsBlank(bytes_[line.valueBegin])) ++line.valueBegin;
                }
            }
            while (line.nameBegin < line.nameEnd && IsBlank(bytes_[line.nameBegin])) ++line.nameBegin;
            while (line.nameEnd > line.nameBegin && IsBlank(bytes_[line.nameEnd - 1])) --line.nameEnd;
            line.nameEnd = EndAtNul(bytes_, line.nameBegin, line.nameEnd);
            if (line.hasValue) line.valueEnd = EndAtNul(bytes_, line.valueBegin, line.valueEnd);
            lines_.push_back(line);
            IndexAdded(lines_.size() - 1);
        }
        pos = end;
        while (pos < bytes_.size() && IsLineBreak(bytes_[pos])) ++pos;
    }
}

std::string_view IniDocument::Name(const Line& line) const {
    return std::string_view(bytes_).substr(line.nameBegin, line.nameEnd - line.nameBegin);
}

void IniDocument::IndexAdded(size_t index) {
    Line& line = lines_[index];
    if (!line.section) return;
    line.folded = FoldedName(Name(line));
    sections_[line.folded].push_back(index);
}

void IniDocument::IndexRemoved(size_t index) {
    // The line's bytes may have changed already: its key was kept.
    if (!lines_[index].section) return;
    const auto found = sections_.find(lines_[index].folded);
    if (found == sections_.end()) return;
    std::erase(found->second, index);
    if (found->second.empty()) sections_.erase(found);
}

size_t IniDocument::FindSection(std::string_view section) const {
    const auto found = sections_.find(FoldedName(section));
    if (found == sections_.end()) return lines_.size();
    const auto first = std::find_if(found->second.begin(), found->second.end(),
                                    [&](size_t index) { return SameProfileName(Name(lines_[index]), section); });
    return first == found->second.end() ? lines_.size() : *first;
}

size_t IniDocument::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && !lines_[i].section) ++i;
    return i;
}

std::optional<size_t> IniDocument::FindKey(size_t header, std::string_view key) const {
    const size_t end = SectionEnd(header);
    for (size_t i = header + 1; i < end; ++i)
        if (SameProfileName(Name(lines_[i]), key)) return i;
    return std::nullopt;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
    const size_t header = FindSection(Trimmed(section));
    if (header == lines_.size()) return std::nullopt;
    const auto found = FindKey(header, Trimmed(key));
    if (!found || !lines_[*found].hasValue) return std::nullopt;
    const Line& line = lines_[*found];
    std::string_view value = std::string_view(bytes_).substr(line.valueBegin, line.valueEnd - line.valueBegin);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::vector<std::string> IniDocument::SectionNames() const {
    std::vector<std::string> names;
    for (const Line& line : lines_)
        if (line.section) names.emplace_back(Name(line));
    return names;
}

std::vector<std::string> IniDocument::FirstSectionNames() const {
    std::vector<std::string> names;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].section && FindSection(Name(lines_[i])) == i) names.emplace_back(Name(lines_[i]));
    return names;
}

size_t IniDocument::OffsetBehind(size_t index) {
    size_t pos = lines_[index].end;
    if (pos == bytes_.size()) {
        bytes_ += "\r\n";
        return bytes_.size();
    }
    // One line break: CR LF, or a lone CR or LF.
    if (bytes_[pos] == '\r' && pos + 1 < bytes_.size() && bytes_[pos + 1] == '\n') return pos + 2;
    return pos + 1;
}

size_t IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    section = Trimmed(section);
    key = Trimmed(key);
    size_t changed = bytes_.size();
    const size_t header = FindSection(section);
    if (header == lines_.size()) {
        if (!bytes_.empty() && !IsLineBreak(bytes_.back())) bytes_ += "\r\n";
        bytes_.append("[").append(section).append("]\r\n").append(key).append("=").append(value).append("\r\n");
    } else if (const auto found = FindKey(header, key)) {
        const Line& line = lines_[*found];
        const std::string replacement = std::string(Name(line)) + "=" + std::string(value);
        changed = line.begin;
        bytes_.replace(line.begin, line.end - line.begin, replacement);
    } else {
        const size_t last = SectionEnd(header) - 1;
        changed = lines_[last].end;  // a missing line break may be added there
        const size_t at = OffsetBehind(last);
        bytes_.insert(at, std::string(key) + "=" + std::string(value) + "\r\n");
    }
    ParseFrom(changed);
    return changed;
}

}  // namespace varnicle
