#pragma once
// The bytes of one private-profile (INI) file and the platform's rules for
// them. Reading: lines split at any run of CR and LF, trimmed of blanks and
// control characters; "[name]" runs to the last ']'; names and values
// trimmed; a name or value ends at its first NUL byte; section and key
// names matched without regard to case, the first matching section only,
// the first matching key in it. Writing: a key that
// exists is replaced where it stands, a new key goes behind the last key of
// its section, a new section at the end of the file; lines end in CR LF;
// the value is kept exactly as given, trailing blanks included.
//
// The bytes are code page 936, as the platform's 8-bit reader takes a file
// without a mark, or UTF-8 (a file written in UTF-8 or UTF-16, its mark
// taken off): names are given and compared in the document's own encoding.
#include "profiles/ProfileText.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varnicle {

class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string bytes, ProfileCharset charset = ProfileCharset::CodePage936);

    ProfileCharset Charset() const noexcept { return charset_; }
    // The bytes under which this document stores `text` (a name to look up
    // or a text to write), or nothing when its encoding cannot hold the
    // text exactly: such a name is in no section of it.
    std::optional<std::string> Encoded(std::wstring_view text) const { return ExactProfileBytes(text, charset_); }
    // The text that bytes of this document stand for.
    std::wstring Decoded(std::string_view bytes) const { return ProfileTextOf(bytes, charset_); }
    // The same lines in another encoding, or nothing when that encoding
    // cannot hold all of them exactly.
    std::optional<IniDocument> InCharset(ProfileCharset charset) const;

    // One section a reader reaches, its keys read without looking the
    // section up again. Valid while the document is not changed.
    class Section {
    public:
        std::string_view Name() const;
        // As IniDocument::Find for this section.
        std::optional<std::string> Find(std::string_view key) const;

    private:
        friend class IniDocument;
        Section(const IniDocument& document, size_t header) noexcept : document_(&document), header_(header) {}
        const IniDocument* document_;
        size_t header_;
    };

    // The stored value without one pair of outer quotes; nullopt when the
    // section or the key is missing (or the key line has no '=').
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // Returns the offset from which the bytes changed; those before it are
    // as they were.
    size_t Set(std::string_view section, std::string_view key, std::string_view value);
    // The names of the sections, in file order, as the reader sees them
    // (trimmed, cut at a NUL); a name repeated later appears again, though
    // only its first section is ever read.
    std::vector<std::string> SectionNames() const;
    // The sections a reader reaches: in file order, each name at its first
    // section only (names compared without regard to case).
    std::vector<Section> FirstSections() const;
    // Their names.
    std::vector<std::string> FirstSectionNames() const;
    // The name, as stored, of the section a reader finds for `section`
    // (trimmed, without regard to case), or nullopt when there is none.
    std::optional<std::string> SectionNamed(std::string_view section) const;

    const std::string& Bytes() const noexcept { return bytes_; }

private:
    struct Line {
        size_t begin = 0, end = 0;             // the line without its line break
        bool section = false;
        size_t nameBegin = 0, nameEnd = 0;     // section or key name
        bool hasValue = false;
        size_t valueBegin = 0, valueEnd = 0;
        size_t fold = 0;                       // a section's key in sections_
        bool first = false;                    // a section no earlier one of its name hides
    };
    // Parses the bytes from `offset`, keeping the lines that end before it.
    void ParseFrom(size_t offset);
    std::string_view Name(const Line& line) const;
    // Index of the first section line matching, or lines_.size(). Looked up
    // in sections_, not searched: a reader of a profile of thousands of
    // sections looks up every one of them.
    size_t FindSection(std::string_view section) const;
    // Keeps sections_ in step with lines_ as a line is added or taken off the end.
    void IndexAdded(size_t index);
    void IndexRemoved(size_t index);
    // Index of the first key line in the section that starts behind line
    // `header`, or nullopt.
    std::optional<size_t> FindKey(size_t header, std::string_view key) const;
    // Find's value of `key` in the section whose header is `header`.
    std::optional<std::string> ValueIn(size_t header, std::string_view key) const;
    // Index one behind the last line of the section whose header is `header`.
    size_t SectionEnd(size_t header) const;
    // The offset right behind the line break that ends line `index`; adds a
    // CR LF where the file's last line has none.
    size_t OffsetBehind(size_t index);

    std::string bytes_;
    ProfileCharset charset_ = ProfileCharset::CodePage936;
    std::vector<Line> lines_;
    // The section lines by a hash of their names folded to one case: a
    // hash may gather names a reader tells apart, so the candidates are
    // compared as the reader compares them.
    std::unordered_multimap<size_t, size_t> sections_;
};

// The first `limit` bytes of code-page-936 text, cut before a character
// that would not fit whole.
std::string_view CutToWholeCharacters(std::string_view bytes, size_t limit);
// Names compared as the platform compares them: without regard to case, as
// the texts the bytes of `charset` stand for.
bool SameProfileName(std::string_view a, std::string_view b,
                     ProfileCharset charset = ProfileCharset::CodePage936);

}  // namespace varnicle
