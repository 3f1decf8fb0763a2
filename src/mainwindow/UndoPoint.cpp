// The undo point an apply saves before it changes anything: the start types
// of every listed service, as a profile of its own.
#include "mainwindow/ProfileRuns.h"
#include "mainwindow/ServiceTable.h"
#include "profiles/ProfileBuilder.h"
#include "profiles/ProfilePlan.h"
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
                                                                   const ProfilePlan& plan) {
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
    const std::vector<ServiceRecord>& records = host_.Table().Records();
    const auto [kindFilter, stateFilter] = host_.FilterTexts();
    ProfileBuilder profile(at, static_cast<int>(records.size()), kindFilter, stateFilter);
    for (size_t i = 0; i < records.size(); ++i) {
        const PlannedEntry& entry = plan.entries.at(i);
        profile.AddRow(entry.name, entry.description, entry.startType);
        // The delays the apply may change: the undo sets them back. A start
        // that was not automatic had its delay unread; it goes back not
        // delayed, which is all a start that is not automatic can use.
        if (entry.delayWanted && (entry.delayNow || entry.ChangesDelay()))
            profile.AddDelayedStart(entry.name, entry.delayNow.value_or(false));
        // What the apply sets: the undo may take it back past the system guard.
        if (entry.outcome == EntryOutcome::Change)
            profile.AddAppliedStartType(entry.name, StartTypeText(static_cast<long long>(entry.newStartType)));
    }
    if (const std::int32_t rc = WriteWholeFile(folder + name, profile.Bytes()); rc != 0) return rc;
    // Only the newest are kept (this one always, whatever the clock did
    // before); a point that cannot be deleted stays.
    PruneUndoPoints(folder, kUndoPointsKept, name);
    return name;
}

}  // namespace varnicle
