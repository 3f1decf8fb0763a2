#include "profiles/IniDocument.h"

#include "profiles/ProfileText.h"

#include <windows.h>

#include <algorithm>
#include <type_traits>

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
// second byte of a double-byte character of code page 936, which the
// platform (reading the line as characters) never takes for a bracket. In
// UTF-8 no byte of a longer character is below 0x80.
size_t LastClosingBracket(std::string_view text, ProfileCharset charset) {
    if (charset == ProfileCharset::Utf8) return text.rfind(']');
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

// FNV-1a over characters.
template <class Text>
size_t CharacterHash(const Text& text) {
    size_t hash = 14695981039346656037ull;
    for (const auto c : text) {
        using Unit = std::make_unsigned_t<std::remove_const_t<decltype(c)>>;
        hash = (hash ^ static_cast<size_t>(static_cast<Unit>(c))) * 1099511628211ull;
    }
    return hash;
}

// One hash for every spelling SameProfileName takes for one name: of the
// text in upper case, as the platform's case-blind comparison folds it.
// ASCII, most names, is folded here; the rest by the platform, into the same
// hash as the ASCII it may fold to.
size_t FoldHash(std::string_view name, ProfileCharset charset) {
    const bool ascii = std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (ascii) {
        std::string upper(name.size(), '\0');
        std::transform(name.begin(), name.end(), upper.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
        return CharacterHash(upper);
    }
    const std::wstring text = ProfileTextOf(name, charset);
    const int size = static_cast<int>(text.size());
    const int chars =
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(), size, nullptr, 0, nullptr, nullptr, 0);
    std::wstring folded(static_cast<size_t>(std::max(chars, 0)), L'\0');
    if (chars > 0)
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(), size, folded.data(), chars, nullptr,
                      nullptr, 0);
    return CharacterHash(folded);
}

}  // namespace

namespace {

enum class ByteVerdict { Same, Different, Unsure };

// Two names compared without regard to case from their bytes alone, as far
// as the bytes tell: in code page 936 only ASCII letters and the symbol rows
// (lead bytes 0xA1 to 0xA9: full-width Latin, Greek, Cyrillic, Roman
// numerals, pinyin) have a case, and a character's other case is as wide as
// it is; two characters of those rows that differ leave it to the platform.
// (A reader looks up keys of equal length often: 启动状态 beside 延迟启动.)
ByteVerdict CompareByBytes(std::string_view a, std::string_view b) {
    bool unsure = false;
    size_t i = 0;
    for (; i < a.size() && i < b.size();) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        const bool wideX = IsLeadByte(x) && i + 1 < a.size(), wideY = IsLeadByte(y) && i + 1 < b.size();
        if (wideX != wideY) return ByteVerdict::Different;
        if (!wideX) {
            if (AsciiLower(a[i]) != AsciiLower(b[i])) return ByteVerdict::Different;
            ++i;
            continue;
        }
        if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
            if (x < 0xA1 || x > 0xA9 || y < 0xA1 || y > 0xA9) return ByteVerdict::Different;
            unsure = true;
        }
        i += 2;
    }
    if (i < a.size() || i < b.size()) return ByteVerdict::Different;
    return unsure ? ByteVerdict::Unsure : ByteVerdict::Same;
}

// The code point that starts at `at` of valid UTF-8, and its length.
char32_t Utf8CodePoint(std::string_view text, size_t at, size_t& length) {
    const auto byte = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
    const char32_t lead = byte(at);
    length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (at + length > text.size()) {  // cut short: taken byte by byte, as no character
        length = 1;
        return 0xFFFD;
    }
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) point = (point << 6) | (byte(at + k) & 0x3F);
    return point;
}

// Characters no case mapping reaches, either way: the CJK ideographs and
// symbols, kana, Hangul.
bool Caseless(char32_t c) {
    return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF);
}

// The same for UTF-8, a character at a time: ASCII folds alone; two
// characters that differ where either has no case, or either lies beyond
// the 16-bit plane (a surrogate has no case), tell the names apart; other
// pairs leave it to the platform.
ByteVerdict CompareUtf8(std::string_view a, std::string_view b) {
    bool unsure = false;
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        size_t la = 0, lb = 0;
        const char32_t x = Utf8CodePoint(a, i, la), y = Utf8CodePoint(b, j, lb);
        i += la;
        j += lb;
        if (x == y) continue;
        if (x < 0x80 && y < 0x80) {
            if (AsciiLower(static_cast<char>(x)) != AsciiLower(static_cast<char>(y))) return ByteVerdict::Different;
            continue;
        }
        if (Caseless(x) || Caseless(y) || x > 0xFFFF || y > 0xFFFF) return ByteVerdict::Different;
        unsure = true;
    }
    if (i < a.size() || j < b.size()) return ByteVerdict::Different;
    return unsure ? ByteVerdict::Unsure : ByteVerdict::Same;
}

}  // namespace

bool SameProfileName(std::string_view a, std::string_view b, ProfileCharset charset) {
    if (a == b) return true;
    switch (charset == ProfileCharset::Utf8 ? CompareUtf8(a, b) : CompareByBytes(a, b)) {
        case ByteVerdict::Same: return true;
        case ByteVerdict::Different: return false;
        case ByteVerdict::Unsure: break;
    }
    return SameIgnoringCase(ProfileTextOf(a, charset), ProfileTextOf(b, charset));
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

IniDocument::IniDocument(std::string bytes, ProfileCharset charset) : bytes_(std::move(bytes)), charset_(charset) {
    ParseFrom(0);
}

std::optional<IniDocument> IniDocument::InCharset(ProfileCharset charset) const {
    if (charset == charset_) return *this;
    std::optional<std::string> bytes = ExactProfileBytes(Decoded(bytes_), charset);
    if (!bytes) return std::nullopt;
    return IniDocument(std::move(*bytes), charset);
}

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
            const size_t close = LastClosingBracket(text, charset_);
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
    line.fold = FoldHash(Name(line), charset_);
    const std::string_view name = Name(line);
    const auto [from, to] = sections_.equal_range(line.fold);
    line.first = std::none_of(from, to, [&](const auto& other) {
        return SameProfileName(Name(lines_[other.second]), name, charset_);
    });
    sections_.emplace(line.fold, index);
}

void IniDocument::IndexRemoved(size_t index) {
    // The line's bytes may have changed already: its hash was kept.
    if (!lines_[index].section) return;
    const auto [from, to] = sections_.equal_range(lines_[index].fold);
    const auto found = std::find_if(from, to, [&](const auto& entry) { return entry.second == index; });
    if (found != to) sections_.erase(found);
}

size_t IniDocument::FindSection(std::string_view section) const {
    size_t first = lines_.size();
    const auto [from, to] = sections_.equal_range(FoldHash(section, charset_));
    for (auto entry = from; entry != to; ++entry)
        if (entry->second < first && SameProfileName(Name(lines_[entry->second]), section, charset_))
            first = entry->second;
    return first;
}

size_t IniDocument::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && !lines_[i].section) ++i;
    return i;
}

std::optional<size_t> IniDocument::FindKey(size_t header, std::string_view key) const {
    const size_t end = SectionEnd(header);
    for (size_t i = header + 1; i < end; ++i)
        if (SameProfileName(Name(lines_[i]), key, charset_)) return i;
    return std::nullopt;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
    const size_t header = FindSection(Trimmed(section));
    if (header == lines_.size()) return std::nullopt;
    return ValueIn(header, key);
}

std::optional<std::string> IniDocument::ValueIn(size_t header, std::string_view key) const {
    const auto found = FindKey(header, Trimmed(key));
    if (!found || !lines_[*found].hasValue) return std::nullopt;
    const Line& line = lines_[*found];
    std::string_view value = std::string_view(bytes_).substr(line.valueBegin, line.valueEnd - line.valueBegin);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::string_view IniDocument::Section::Name() const { return document_->Name(document_->lines_[header_]); }

std::optional<std::string> IniDocument::Section::Find(std::string_view key) const {
    return document_->ValueIn(header_, key);
}

std::vector<std::string> IniDocument::SectionNames() const {
    std::vector<std::string> names;
    for (const Line& line : lines_)
        if (line.section) names.emplace_back(Name(line));
    return names;
}

std::optional<std::string> IniDocument::SectionNamed(std::string_view section) const {
    const size_t header = FindSection(Trimmed(section));
    if (header == lines_.size()) return std::nullopt;
    return std::string(Name(lines_[header]));
}

std::vector<IniDocument::Section> IniDocument::FirstSections() const {
    std::vector<Section> sections;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].section && lines_[i].first) sections.push_back(Section(*this, i));
    return sections;
}

std::vector<std::string> IniDocument::FirstSectionNames() const {
    const std::vector<Section> sections = FirstSections();
    std::vector<std::string> names(sections.size());
    std::transform(sections.begin(), sections.end(), names.begin(),
                   [](const Section& section) { return std::string(section.Name()); });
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
