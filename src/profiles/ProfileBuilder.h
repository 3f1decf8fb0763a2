#pragma once
// A whole profile file built in memory, so that a save can replace the old
// file in one step: the same bytes a save that starts from no file writes
// key by key (header section first, then one section per table row).
#include "platform/Environment.h"
#include "profiles/IniDocument.h"

#include <string>
#include <string_view>

namespace varnicle {

class ProfileBuilder {
public:
    // Starts the file with the header: date and time of saving, the number
    // of rows the save sets out to write, and the two filter texts.
    ProfileBuilder(const LocalTime& savedAt, int rows, std::wstring_view kindFilter, std::wstring_view stateFilter);

    // Writes one row: "描述" and "启动状态" in the section named by the
    // service name; a second row of the same name replaces the first's values.
    void AddRow(std::wstring_view name, std::wstring_view description, std::wstring_view startType);
    // The delayed-start line of the row's section, where the delay is known.
    void AddDelayedStart(std::wstring_view name, bool delayed);
    // In an undo point: the start type the apply sets for the row's service.
    void AddAppliedStartType(std::wstring_view name, std::wstring_view startType);

    // The file's bytes so far: code page 936, CR LF lines, no mark.
    const std::string& Bytes() const noexcept { return document_.Bytes(); }

private:
    void Set(std::wstring_view section, std::wstring_view key, std::wstring_view value);

    IniDocument document_;
};

}  // namespace varnicle
