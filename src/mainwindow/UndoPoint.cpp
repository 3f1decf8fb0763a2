// The undo point an apply saves before it changes anything: the start types
// of every listed service, as a profile of its own.
#include "mainwindow/ProfileRuns.h"
#include "mainwindow/ServiceTable.h"
#include "profiles/ProfileBuilder.h"
#include "profiles/ProfileFolder.h"
#include "profiles/UndoPoints.h"
#include "service/SvcCodes.h"

namespace varnicle {

std::variant<std::wstring, std::int32_t> ProfileRuns::SaveUndoPoint(const std::wstring& applied,
                                                                   const std::vector<std::optional<bool>>& delays) {
    const std::wstring folder = Folder();
    const LocalTime at = host_.Surroundings().Now();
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
    // Two applies within one second keep both points; an existing point is never replaced.
    const auto created = CreateUndoPoint(folder, at, applied, profile.Bytes());
    if (const auto* rc = std::get_if<std::int32_t>(&created)) return *rc;
    const std::wstring& name = std::get<std::wstring>(created);
    // Only the newest are kept (this one always, whatever the clock did
    // before); a point that cannot be deleted stays.
    PruneUndoPoints(folder, kUndoPointsKept, name);
    return name;
}

}  // namespace varnicle
