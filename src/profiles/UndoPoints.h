#pragma once
// Undo points: before an apply changes anything, the current start types are
// saved as an ordinary profile whose name sorts with the others of its kind
// and says what it is: "撤销点 YYYY-MM-DD HHMMSS (应用 NAME).ini".
#include "platform/Environment.h"
#include "profiles/ProfileFolder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace varnicle {

inline constexpr size_t kUndoPointsKept = 10;

// The file name of the undo point taken at `at` before applying the profile
// at `appliedProfile` (a path or a bare name): NAME is its file name without
// ".ini", without the characters file names may not hold. The `copy`-th
// point of one name (two applies within one second) ends in " (copy).ini".
std::wstring UndoPointName(const LocalTime& at, std::wstring_view appliedProfile, int copy = 1);

// Writes `bytes` as a new undo point in `folder` (ending in a backslash):
// under UndoPointName(at, appliedProfile), or, where another point has that
// name already, the next copy's. No point is ever replaced, however many
// applies run at once. The file name, or the system error code.
std::variant<std::wstring, std::int32_t> CreateUndoPoint(const std::wstring& folder, const LocalTime& at,
                                                         std::wstring_view appliedProfile, std::string_view bytes);

// Whether `name` (no folder) is an undo point's file name.
bool IsUndoPointName(std::wstring_view name);

// The undo points of `folder` (ending in a backslash), newest first by the
// time in their names, then by their copy, then by name (the greater first).
ProfileListing ListUndoPoints(const std::wstring& folder);

// Deletes all but the newest `keep` undo points of `folder`; other files are
// never touched, nor the point named `spare` (the one just made, which a
// clock set back would otherwise sort behind older ones). 0, or the code of
// the first failure.
std::int32_t PruneUndoPoints(const std::wstring& folder, size_t keep = kUndoPointsKept,
                             const std::wstring& spare = {});

}  // namespace varnicle
