// The undo point an apply saves before it changes anything: the start types
// of every listed service, as a profile of its own.
#include "mainwindow/ProfileRuns.h"
#include "mainwindow/ServiceTable.h"
#include "profiles/ProfileBuilder.h"
#include "profiles/ProfileFolder.h"
#include "profiles/UndoPoints.h"
#include "profiles/WholeFile.h"
#include "service/SvcCodes.h"

namespace varnicle {
namespace {

// The second after `time`.
LocalTime NextSecond(const LocalTime& time) {
    SYSTEMTIME system{static_cast<WORD>(time.year), static_cast<WORD>(time.month), 0, static_cast<WORD>(time.day),
                      static_cast<WORD>(time.hour), static_cast<WORD>(time.minute), static_cast<WORD>(time.second), 0};
    FILETIME file{};
    if (!SystemTimeToFileTime(&system, &file)) return time;
    ULARGE_INTEGER ticks{};
    ticks.LowPart = file.dwLowDateTime;
    ticks.HighPart = file.dwHighDateTime;
    ticks.QuadPart += 10'000'000;  // one second in 100 ns ticks
    file.dwLowDateTime = ticks.LowPart;
    file.dwHighDateTime = ticks.HighPart;
    if (!FileTimeToSystemTime(&file, &system)) return time;
    return {system.wYear, system.wMonth, system.wDay, system.wHour, system.wMinute, system.wSecond};
}

}  // namespace

std::variant<std::wstring, std::int32_t> ProfileRuns::SaveUndoPoint(const std::wstring& applied,
                                                                   const std::vector<std::optional<bool>>& delays) {
    const std::wstring folder = Folder();
    LocalTime at = host_.Surroundings().Now();
    std::wstring name = UndoPointName(at, applied);
    // Two applies within one second keep both points, in their order; an
    // existing point is never replaced.
    for (int tries = 0; FileExistsAt(folder + name); ++tries) {
        if (tries == 60) return static_cast<std::int32_t>(ERROR_FILE_EXISTS);
        at = NextSecond(at);
        name = UndoPointName(at, applied);
    }
    const ServiceTable& table = host_.Table();
    const int rows = table.RowCount();
    const auto [kindFilter, stateFilter] = host_.FilterTexts();
    ProfileBuilder profile(at, rows, kindFilter, stateFilter);
    for (int row = 0; row < rows; ++row) {
        profile.AddRow(table.Cell(row, kNameColumn), table.Cell(row, kDescriptionColumn),
                       UnmarkedStartTypeText(table.Cell(row, kStartColumn)));
        // The delays the apply reads (those it may change): the undo sets them back.
        if (const size_t index = static_cast<size_t>(row); index < delays.size() && delays[index])
            profile.AddDelayedStart(table.Cell(row, kNameColumn), *delays[index]);
    }
    if (const std::int32_t rc = WriteWholeFile(folder + name, profile.Bytes()); rc != 0) return rc;
    // Only the newest are kept (this one always, whatever the clock did
    // before); a point that cannot be deleted stays.
    PruneUndoPoints(folder, kUndoPointsKept, name);
    return name;
}

}  // namespace varnicle
