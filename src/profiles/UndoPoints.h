#pragma once
// Undo points: before an apply changes anything, the current start types are
// saved as a profile whose name sorts with the others of its kind and says
// what it is: "撤销点 YYYY-MM-DD HHMMSS (应用 NAME).ini". The program records
// each point it writes (UndoRecords): only a point whose bytes are still
// the recorded ones is trusted as an undo point, and only recorded points
// are ever deleted. A name alone proves nothing: anyone can write one.
#include "platform/Environment.h"
#include "profiles/ProfileFolder.h"
#include "profiles/UndoRecords.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace varnicle {

inline constexpr size_t kUndoPointsKept = 10;

// The longest name a file system part takes.
inline constexpr size_t kUndoPointNameLimit = 255;

// The file name of the undo point taken at `at` before applying the profile
// at `appliedProfile` (a path or a bare name): NAME is its file name without
// ".ini", each character that a file name may not hold or that a shell
// would act on in a pasted command line (% ! ^ & | $ ` " ' \ and the
// typographic quotes PowerShell takes as quotes) written as '_', and cut so
// that the whole name has at most `maxLength` characters. The `copy`-th
// point of one name (two applies within one second) ends in " (copy).ini".
std::wstring UndoPointName(const LocalTime& at, std::wstring_view appliedProfile, int copy = 1,
                           size_t maxLength = kUndoPointNameLimit);

// The longest undo point name that `folder` (ending in a backslash) takes
// so that its own command line names it (the system's path limit).
size_t UndoPointNameLimit(const std::wstring& folder);

struct MadeUndoPoint {
    std::wstring name;
    std::int32_t recordError = 0;  // the record could not be written: the point is an ordinary profile
};

// Writes `bytes` as a new undo point in `folder` (ending in a backslash):
// under UndoPointName(at, appliedProfile), or, where another point has that
// name already, the next copy's, and records it in `records`. No point is
// ever replaced, however many applies run at once. The point, or the
// system error code of the write.
std::variant<MadeUndoPoint, std::int32_t> CreateUndoPoint(const std::wstring& folder, const LocalTime& at,
                                                          std::wstring_view appliedProfile, std::string_view bytes,
                                                          UndoRecords& records);

// What a profile about to be applied is, by its full path and the very
// bytes that were read for the apply.
enum class UndoPointTrust {
    Profile,      // not named as an undo point and not recorded: an ordinary profile
    Recorded,     // written by the program and unchanged since
    NotRecorded,  // named as an undo point, but not (or no longer) what the program wrote
};
UndoPointTrust TrustOfUndoPoint(const std::wstring& path, std::string_view fileBytes, const UndoRecords& records);

// Said in the report of an apply or a check of an undo point that is not recorded.
inline constexpr wchar_t kUnrecordedUndoPoint[] = L"此撤销点不是本程序记录的, 按普通配置文件检查";

// Whether `name` (no folder) is an undo point's file name.
bool IsUndoPointName(std::wstring_view name);

// The files of `folder` (ending in a backslash) named as undo points,
// newest first by the time in their names, then by their copy, then by
// name (the greater first). What they are is TrustOfUndoPoint's to say.
ProfileListing ListUndoPoints(const std::wstring& folder);

// Deletes all but the newest `keep` recorded undo points of `folder`, by
// the time their records say they were written, never by a name: a file
// the program has no record of is never touched, nor one whose bytes are no
// longer the recorded ones (its record goes), nor the point named `spare`
// (the one just made, which a clock set back would otherwise sort behind
// older ones). Records of files that are gone are dropped. 0, or the code
// of the first failure.
std::int32_t PruneUndoPoints(const std::wstring& folder, UndoRecords& records, size_t keep = kUndoPointsKept,
                             const std::wstring& spare = {});

}  // namespace varnicle
