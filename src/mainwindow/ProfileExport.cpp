// Exporting a profile as an Ansible playbook beside it.
#include "mainwindow/ProfileBoxes.h"
#include "mainwindow/ProfileRuns.h"
#include "mainwindow/ServiceTable.h"
#include "platform/CodePages.h"
#include "profiles/AnsiblePlaybook.h"
#include "profiles/IniFile.h"
#include "profiles/ProfileHeader.h"
#include "profiles/ProfileFolder.h"
#include "profiles/ProfileNames.h"
#include "profiles/PlaybookGuard.h"
#include "profiles/ProfileServices.h"
#include "profiles/WholeFile.h"
#include "service/SvcCodes.h"

namespace varnicle {
namespace {

constexpr wchar_t kExportTitle[] = L"导出为 Ansible playbook";

}  // namespace

ExportOutcome ProfileRuns::Export(const std::wstring& path, RunMode mode) {
    if (!work_.CanBegin()) {
        ReportBusy();
        return ExportOutcome::Failed;
    }
    IniDocument profile;
    if (const std::int32_t unreadable = ReadProfileDocument(path, profile); unreadable != 0) {
        prompter_.Show({UnreadableProfileLine(path, unreadable) + L"\r\n\r\n没有导出任何内容。", kExportTitle,
                        PromptIcon::Exclamation, PromptButtons::Ok});
        return ExportOutcome::Unreadable;
    }
    // A file of another kind would export as a playbook that sets nothing.
    if (!IsProfile(profile)) {
        prompter_.Show({NotAProfileLine(path) + L"\r\n\r\n没有导出任何内容。", kExportTitle, PromptIcon::Exclamation,
                        PromptButtons::Ok});
        return ExportOutcome::Unreadable;
    }

    const std::wstring target = PlaybookPathFor(path);
    // Never over the profile itself (a stream of it, "x.yml:s", names that file too).
    if (const size_t colon = path.find(L':', 2); SameFullPath(path.substr(0, colon), target)) {
        prompter_.Show(WriteFailureBox(target, ERROR_ALREADY_EXISTS));
        return ExportOutcome::Failed;
    }
    // A script re-exports without being asked; a person is asked, as a save asks.
    if (mode == RunMode::Window && !MayOverwrite(target)) return ExportOutcome::Declined;

    // The guard judges each entry against this machine, read now.
    host_.ReadEveryService();
    const GuardedServices guarded = GuardForPlaybook(ServicesOfProfile(profile), host_.Table().Records());
    const PlaybookOrigin origin{FileNameOf(path), host_.Surroundings().Now(), host_.Surroundings().ComputerName()};
    const std::string bytes = Utf8Of(AnsiblePlaybook(origin, guarded.kept, guarded.withheld));
    if (const std::int32_t rc = WriteWholeFile(target, bytes); rc != 0) {
        prompter_.Show(WriteFailureBox(target, rc));
        return ExportOutcome::Failed;
    }
    if (mode == RunMode::Window)
        prompter_.Show({L"已导出: " + target, kExportTitle, PromptIcon::Information, PromptButtons::Ok});
    return ExportOutcome::Written;
}

}  // namespace varnicle
