// Saving the table's rows to a profile.
#include "mainwindow/ProfileBoxes.h"
#include "mainwindow/RunWindow.h"
#include "mainwindow/ServiceTable.h"
#include "profiles/DelayedStarts.h"
#include "profiles/ProfileBuilder.h"
#include "profiles/ProfileFolder.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProgressSteps.h"
#include "profiles/WholeFile.h"
#include "service/SvcCodes.h"

#include <optional>
#include <vector>

namespace varnicle {

SaveOutcome ProfileRuns::Save(const std::wstring& path) {
    if (!work_.CanBegin()) {
        ReportBusy();
        return SaveOutcome::Failed;
    }
    ServiceTable& table = host_.Table();
    // A table the enumeration could not finish (it said why) is not all the
    // services: saving it would replace a profile with part of one.
    if (!table.Complete()) return SaveOutcome::Failed;
    // Any spelling of an existing file is asked about, not only its own name.
    if (FileExistsAt(path)) {
        const Prompt question{L"文件 '" + FileNameOf(path) + L"' 已经存在\r\n你确定要覆盖当前文件?", kNoticeTitle,
                              PromptIcon::Question, PromptButtons::YesNo, 2};
        if (prompter_.Show(question) != PromptAnswer::Yes) return SaveOutcome::Declined;
    }
    // The question served the queue: something else may have begun meanwhile.
    if (!work_.CanBegin()) {
        ReportBusy();
        return SaveOutcome::Failed;
    }

    // The rows as they stand now: a reload while the loop yields (a state
    // poll ending) must not change what is saved.
    const int rows = table.RowCount();
    std::vector<SvcRow> cells;
    cells.reserve(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) cells.push_back(table.Row(row));
    const auto [kindFilter, stateFilter] = host_.FilterTexts();
    // Where the manager keeps the delay of automatic starts, it is saved too.
    const std::vector<std::optional<bool>> delays = ReadRowDelays(cells);

    const WindowWork::Scope run(work_, WindowWork::Kind::ProfileRun, host_.Window());
    RunWindow window(host_, RunWindow::kDisableTable);
    ProgressPanel& panel = host_.Panel();

    // The whole profile is built first and replaces the old one in one step:
    // a cancel, a failure or a crash on the way leaves the old one as it was.
    const int step = BarStep(rows, panel.FullWidth());
    panel.StartBar(step);
    ProfileBuilder profile(host_.Surroundings().Now(), rows, kindFilter, stateFilter);
    for (int row = 0; row < rows; ++row) {
        panel.Step(row, step);
        panel.SetStepLine(L"保存当前服务设置 " + std::to_wstring(row + 1) + L" / " + std::to_wstring(rows));
        // A row costs microseconds and a yield a trip to the system: the
        // queue (Cancel, closing) is served whenever the panel shows a new
        // row, at least every ~30 ms, and at the last row.
        if (window.Throttle().Show(row + 1 == rows)) host_.ServeQueue();
        const SvcRow& row_cells = cells[static_cast<size_t>(row)];
        panel.SetName(row_cells[kNameColumn]);
        // A profile keeps the start type alone, in the texts every reader knows.
        profile.AddRow(row_cells[kNameColumn], row_cells[kDescriptionColumn],
                       UnmarkedStartTypeText(row_cells[kStartColumn]));
        if (const auto delayed = delays[static_cast<size_t>(row)]) profile.AddDelayedStart(row_cells[kNameColumn], *delayed);
        if (work_.CancelRequested()) return SaveOutcome::Cancelled;
    }
    if (const std::int32_t rc = WriteWholeFile(path, profile.Bytes()); rc != 0) {
        window.Throttle().Release();
        prompter_.Show(WriteFailureBox(path, rc));  // over the panel, which still says what failed
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Written;
}

std::vector<std::optional<bool>> ProfileRuns::ReadRowDelays(const std::vector<SvcRow>& rows) {
    std::vector<std::wstring> names, startTypes;
    for (const SvcRow& row : rows) {
        names.push_back(row[kNameColumn]);
        startTypes.push_back(UnmarkedStartTypeText(row[kStartColumn]));
    }
    return ReadAutomaticStartDelays(services_.Port(), names, startTypes);
}

}  // namespace varnicle
