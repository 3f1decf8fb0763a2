// What every profile run shares: the window during the run, the profile
// folder, the question before a file is overwritten, the boxes of file
// failures and where a check's report goes.
#include "mainwindow/ProfileRuns.h"

#include "mainwindow/ProfileBoxes.h"
#include "mainwindow/RunScope.h"
#include "mainwindow/ServiceTable.h"
#include "platform/FailureReport.h"
#include "platform/StandardStreams.h"
#include "profiles/FolderRights.h"
#include "profiles/ProfileFolder.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileNames.h"
#include "service/SvcCodes.h"

namespace varnicle {

ProfileRuns::RunScope::RunScope(ProfileRunHost& host, TableDuringRun table) : host_(host), table_(table) {
    if (table_ == kDisableTable) host_.Table().Frame1.SetEnabled(false);
    host_.SetControlsEnabled(false);
    host_.Panel().Show();
    throttle_.emplace(host_.Panel());
}

ProfileRuns::RunScope::~RunScope() {
    throttle_.reset();
    if (keep_) return;
    host_.Panel().Hide();
    if (table_ == kDisableTable) {
        host_.Table().Frame1.SetEnabled(true);
    } else {
        host_.Table().Frame1.SetVisible(true);
        // A hidden table followed nothing. Should the requests fail to be
        // made (memory), the rows stay as they were read, and it is said.
        try {
            host_.FollowRowsInView();
        } catch (...) {
            ReportCaughtFailure(L"状态跟踪");
        }
    }
    host_.SetControlsEnabled(true);
}

std::wstring ProfileRuns::Folder() const {
    return host_.Surroundings().ProgramFolder() + L"\\" + kProfileFolderName + L"\\";
}

void ProfileRuns::ShowCheckReport(const std::wstring& report, const ReportAbout& about) {
    if (WriteToStandardOutput(report)) return;
    host_.ShowReport(report, RunMode::CommandLine, about);
}

bool ProfileRuns::MayOverwrite(const std::wstring& path) {
    if (!FileExistsAt(path)) return true;
    const Prompt question{L"文件 '" + FileNameOf(path) + L"' 已经存在\r\n你确定要覆盖当前文件?", kNoticeTitle,
                          PromptIcon::Question, PromptButtons::YesNo, 2};
    return prompter_.Show(question) == PromptAnswer::Yes;
}

void ProfileRuns::ReportBusy() {
    // A profile run keeps the controls out of reach; only a service action's
    // wait leaves them usable, and it is said, not passed over.
    if (work_.Current() == WindowWork::Kind::ServiceWait)
        prompter_.Show({kBusyWaitingText, kNoticeTitle, PromptIcon::Information, PromptButtons::Ok});
}

}  // namespace varnicle
