// Saving the table's rows to a profile.
#include "mainwindow/ProfileBoxes.h"
#include "mainwindow/RunScope.h"
#include "mainwindow/ServiceTable.h"
#include "profiles/FolderRights.h"
#include "profiles/ProfileBuilder.h"
#include "profiles/ProfileFolder.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileSaveNotes.h"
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
    // A table the enumeration could not finish (it said why) is not all the
    // services: saving it would replace a profile with part of one.
    if (!host_.Table().Complete()) return SaveOutcome::Failed;
    if (!MayOverwrite(path)) return SaveOutcome::Declined;
    // The question served the queue: something else may have begun meanwhile.
    if (!work_.CanBegin()) {
        ReportBusy();
        return SaveOutcome::Failed;
    }

    const WindowWork::Scope run(work_, WindowWork::Kind::ProfileRun, host_.Window());
    RunScope window(host_, RunScope::kDisableTable);
    ProgressPanel& panel = host_.Panel();
    // The machine as it is now, not as the table was last read: services
    // made or changed since (another program, a script's apply) are saved as
    // they stand. The table shows what is saved, its filters and sort kept.
    host_.ReadTableAsShown();
    const ServiceTable& table = host_.Table();
    if (!table.Complete()) return SaveOutcome::Failed;  // the read said why in its box
    if (work_.CancelRequested()) return SaveOutcome::Cancelled;
    // The services as read: a reload while the loop yields (a state poll
    // ending) must not change what is saved. Their delays came with the
    // reading: nothing is asked of the manager again.
    // A service deleted while it was read has no start type left to save:
    // it is left out, as the notice says, rather than saved as unknown.
    std::vector<ServiceRecord> records;
    std::vector<std::wstring> deleted;
    for (const ServiceRecord& record : table.Records()) {
        if (!record.configReadable && record.configError == ERROR_SERVICE_DOES_NOT_EXIST)
            deleted.push_back(record.name);
        else
            records.push_back(record);
    }
    const int rows = static_cast<int>(records.size());
    const auto [kindFilter, stateFilter] = host_.FilterTexts();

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
        const ServiceRecord& record = records[static_cast<size_t>(row)];
        panel.SetName(record.name);
        // A profile keeps the start type alone, in the texts every reader knows.
        profile.AddRow(record.name, RowTexts(record)[kDescriptionColumn],
                       record.configReadable ? StartTypeText(static_cast<long long>(record.startType))
                                             : StartTypeText(std::wstring_view()));
        if (record.delayed) profile.AddDelayedStart(record.name, *record.delayed);
        if (work_.CancelRequested()) return SaveOutcome::Cancelled;
    }
    if (const std::int32_t rc = WriteWholeFile(path, profile.Bytes()); rc != 0) {
        window.Throttle().Release();
        // Over the panel, which still says what failed; a folder this user
        // may not write to is said as such.
        if (FolderRefusesWriting(Folder(), rc))
            prompter_.Show({UnwritableFolderText(Folder()), kWriteErrorTitle, PromptIcon::Exclamation,
                            PromptButtons::Ok});
        else
            prompter_.Show(WriteFailureBox(path, rc));
        return SaveOutcome::Failed;
    }
    // What was left out, and a profile in UTF-8, are said once it is written.
    if (const std::wstring notes = ProfileSaveNotes(path, profile, deleted); !notes.empty()) {
        window.Throttle().Release();
        prompter_.Show({notes, kNoticeTitle, PromptIcon::Information, PromptButtons::Ok});
    }
    return SaveOutcome::Written;
}

}  // namespace varnicle
