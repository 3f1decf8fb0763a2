#pragma once
// A whole profile file built in memory, so that a save can replace the old
// file in one step: the same bytes a save that starts from no file writes
// key by key (header section first, then one section per table row).
//
// It is written in code page 936, as every profile was, while that code page
// holds every name and text exactly; a profile that holds one it cannot is
// written whole in UTF-8 with its byte-order mark, which every reader of
// profiles takes: written in code page 936, two names that differ only where
// it has no character ('atk한', 'atk글') would be one section 'atk?'.
#include "platform/Environment.h"
#include "profiles/IniDocument.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnicle {

class ProfileBuilder {
public:
    // Starts the file with the header: date and time of saving, the number
    // of rows the save sets out to write, and the two filter texts.
    ProfileBuilder(const LocalTime& savedAt, int rows, std::wstring_view kindFilter, std::wstring_view stateFilter);

    // Writes one row: "描述" and "启动状态" in the section named by the
    // service name; a second row of the same name replaces the first's values.
    // A name no section can hold (ProfileCanHoldName) is left out, with the
    // count of the header, and kept in NamesLeftOut: false then.
    bool AddRow(std::wstring_view name, std::wstring_view description, std::wstring_view startType);
    // The delayed-start line of the row's section, where the delay is known.
    void AddDelayedStart(std::wstring_view name, bool delayed);
    // In an undo point: the start type the apply sets for the row's service.
    void AddAppliedStartType(std::wstring_view name, std::wstring_view startType);

    // The file's bytes so far: code page 936, or UTF-8 behind its mark (see
    // above); CR LF lines.
    std::string Bytes() const;
    ProfileCharset Charset() const noexcept { return document_.Charset(); }
    // The first name or text that code page 936 cannot hold exactly, for
    // which the profile is in UTF-8; empty while it is in code page 936.
    const std::wstring& FirstBeyondCodePage936() const noexcept { return beyond936_; }
    // The rows left out for their names, in the order given.
    const std::vector<std::wstring>& NamesLeftOut() const noexcept { return leftOut_; }

private:
    void Set(std::wstring_view section, std::wstring_view key, std::wstring_view value);

    IniDocument document_;
    int rows_;
    std::wstring beyond936_;
    std::vector<std::wstring> leftOut_;
};

}  // namespace varnicle
