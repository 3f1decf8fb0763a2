#pragma once
// One key of a profile file at a time, with the full path of the file, as
// the platform's private-profile functions do it, over code page 936; a
// file in UTF-8 or UTF-16 is read with every character it holds.
#include "profiles/IniDocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnicle {

// What a reader gets: the value cut to 254 bytes at a whole character (of
// its text in code page 936, where a character that page cannot hold counts
// as the '?' the platform's reader gives for it), or `fallback` when the
// file, the section or the key is missing or the file cannot be read (or
// decoded). A name that the file's encoding cannot hold exactly is missing.
inline constexpr size_t kProfileValueLimit = 254;
std::wstring ReadProfileValue(const std::wstring& path, std::wstring_view section, std::wstring_view key,
                               std::wstring_view fallback);

// The whole file parsed as a reader sees it (its encoding as
// ProfileTextOfFile reads it); 0, or the system error code when it cannot be
// opened or read (kUndecodableProfile: neither UTF-8 nor code page 936).
// `fileBytes`, where given, gets the file's bytes as read (what the
// document was parsed from: an undo point is vouched for by them).
std::int32_t ReadProfileDocument(const std::wstring& path, IniDocument& document, std::string* fileBytes = nullptr);
// What a reader gets from a file read once: the value of the key in the
// section cut as above, or `fallback`.
std::wstring ProfileValue(const IniDocument& document, std::wstring_view section, std::wstring_view key,
                          std::wstring_view fallback);
// What a reader gets of a value as a document in `charset` stores it
// (Find), or of none: the value cut as above, or `fallback`.
std::wstring ProfileValueText(const std::optional<std::string>& stored, std::wstring_view fallback,
                              ProfileCharset charset = ProfileCharset::CodePage936);

// Creates the file, the section and the key as needed and replaces the
// value of a key that exists; 0, or the system error code when the file
// cannot be read or written (folder missing, no access, disk full, a file
// that is neither UTF-8 nor code page 936 left as it is). Line
// breaks inside a name or value are written as blanks, so a text can never
// add lines of its own to the file. The file is written as a profile is
// saved: in code page 936 where that page holds all of it exactly, else
// whole in UTF-8 with its mark (ERROR_NO_UNICODE_TRANSLATION, the file left
// as it is, where not even UTF-8 can hold a text: a lone surrogate).
std::int32_t WriteProfileValue(const std::wstring& path, std::wstring_view section, std::wstring_view key,
                                std::wstring_view value);

// One write of a profile file key by key: while it lives, the file written
// last stays open between the writes of its keys (a save writes two keys
// per row to one file; opening and closing it for each would cost more than
// the writing). Each key still reaches the file when it is written. The
// file is closed when the last write that is under way ends.
class ProfileWrite {
public:
    ProfileWrite() noexcept;
    ~ProfileWrite();
    ProfileWrite(const ProfileWrite&) = delete;
    ProfileWrite& operator=(const ProfileWrite&) = delete;
};

}  // namespace varnicle
