// The undo point an apply saves before it changes anything: the start types
// of every listed service, as a profile of its own.
#include "mainwindow/ProfileRuns.h"
#include "mainwindow/ServiceTable.h"
#include "profiles/ProfileBuilder.h"
#include "profiles/ProfilePlan.h"
#include "profiles/ProfileFolder.h"
#include "profiles/UndoPoints.h"
#include "service/SvcCodes.h"

#include <algorithm>

namespace varnicle {

std::variant<MadeUndoPoint, std::int32_t> ProfileRuns::SaveUndoPoint(const std::wstring& applied,
                                                                   const ProfilePlan& plan) {
    const std::wstring folder = Folder();
    const LocalTime at = host_.Surroundings().Now();
    const std::vector<ServiceRecord>& records = host_.Table().Records();
    const auto [kindFilter, stateFilter] = host_.FilterTexts();
    // A service whose configuration could not be read (deleted during the
    // reading) has no start type to go back to, and the apply leaves it alone.
    const auto readable = std::count_if(records.begin(), records.end(),
                                        [](const ServiceRecord& record) { return record.configReadable; });
    ProfileBuilder profile(at, static_cast<int>(readable), kindFilter, stateFilter);
    for (size_t i = 0; i < records.size(); ++i) {
        if (!records[i].configReadable) continue;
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
    // Two applies within one second keep both points; an existing point is never replaced.
    // Recorded as the program's own, so that applying it may put back what
    // this apply takes past the system guard.
    const auto created = CreateUndoPoint(folder, at, applied, profile.Bytes(), *records_);
    if (const auto* rc = std::get_if<std::int32_t>(&created)) return *rc;
    const MadeUndoPoint& made = std::get<MadeUndoPoint>(created);
    // Only the newest recorded points are kept (this one always, whatever
    // the clock did before); a point that cannot be deleted stays, and a
    // file the program did not write is never touched.
    PruneUndoPoints(folder, *records_, kUndoPointsKept, made.name);
    return made;
}

}  // namespace varnicle
