/*
 * Decides what applying a stored profile entry means for a service, gathers the outcomes, and
 * turns them into a report, a one-line summary and exit codes. Each outcome raises its counters
 * and adds an entry to its list. Text lays the lists out under headings, and ReportFailureLines
 * later finds the failures in such a text by those same headings, so the two must change together.
 * In preview mode the same counters stand for changes that would be made.
 */
#include "profiles/ApplyReport.h"

#include "platform/SystemErrors.h"
#include "profiles/CommandLine.h"
#include "profiles/LineEscapes.h"
#include "profiles/ProfileEncoding.h"
#include "profiles/ProfileText.h"
#include "profiles/StartTypeTable.h"
#include "service/NTServiceControl.h"
#include "service/SvcCodes.h"

#include <windows.h>

namespace varnicle {
namespace {

// The break goes before the entry, so every list starts with one. After a heading's own line end
// this shows as a blank line between the heading and its first entry.
void Append(std::wstring& list, std::wstring_view entry) { list.append(L"\r\n").append(entry); }

// A name, description or stored text in an entry's line: one entry is one
// line, whatever the text holds (LineEscapes).
std::wstring Shown(std::wstring_view text) { return EscapedForLine(text); }
// A line's note in brackets, where there is one.
std::wstring ShownNote(std::wstring_view note) { return note.empty() ? std::wstring() : L" (" + Shown(note) + L")"; }

}  // namespace

bool DescribedBy(std::wstring_view storedDescription, std::wstring_view descriptionCell) {
    // The cell is first put into the form a profile stores, since the stored text went through
    // that conversion and the raw cell might differ from it.
    return SameIgnoringCase(storedDescription, AsStoredInProfile(descriptionCell));
}

StartTypeDecision DecideStartType(std::wstring_view storedStartType, std::wstring_view startTypeCell,
                                  ServiceKind kind) {
    // The texts are compared before the word is looked up, so an unknown start type still counts
    // as a match when the service shows the same one. Case and trailing blanks do not matter.
    if (SameIgnoringCase(WithoutTrailingBlanks(storedStartType), WithoutTrailingBlanks(startTypeCell)))
        return {ApplyAction::Match};
    // Whether a code was found is tested, not its value: boot start is 0 and is a valid result.
    const auto code = StartTypeFromProfile(storedStartType);
    if (!code) return {ApplyAction::NotRecognised};
    // Boot and system start belong to drivers: the manager refuses them to
    // a Win32 service, so a preview must not promise the change either.
    if (kind == ServiceKind::Win32Service && (*code == SERVICE_BOOT_START || *code == SERVICE_SYSTEM_START))
        return {ApplyAction::NotRecognised, *code};
    return {ApplyAction::Change, *code};
}

namespace {

constexpr wchar_t kCountedHeading[] = L"建立: ";
constexpr wchar_t kErrorsHeading[] = L"错误: ";
constexpr wchar_t kChangedHeading[] = L"设置: ";
constexpr wchar_t kListBreak[] = L"\r\n\r\n";  // before every heading after the first

std::wstring_view WithoutLineBreaksAround(std::wstring_view text) {
    while (!text.empty() && (text.front() == L'\r' || text.front() == L'\n')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) text.remove_suffix(1);
    return text;
}

}  // namespace

// Takes the part of a report from the errors heading up to the changed heading, which includes the
// withheld list when there is one. A text without the counted heading is no full report and comes
// back whole, less the line breaks around it.
std::wstring ReportFailureLines(std::wstring_view report) {
    const size_t counted = report.find(kCountedHeading);
    if (counted == std::wstring_view::npos) return std::wstring(WithoutLineBreaksAround(report));
    const size_t errors = report.find(std::wstring(kListBreak) + kErrorsHeading, counted);
    // The blank line is part of the search because the heading "无法设置: " ends in the same words as
    // "设置: "; with the break in front, only the changed list matches.
    const size_t changed = report.find(std::wstring(kListBreak) + kChangedHeading, counted);
    // Without both headings in this order the cut has no valid bounds, so the result is empty.
    if (errors == std::wstring_view::npos || changed == std::wstring_view::npos || changed < errors) return {};
    std::wstring_view lines = report.substr(errors, changed - errors);
    lines.remove_prefix(std::wstring_view(kListBreak).size());
    // "错误: 0" says nothing; what follows it (the withheld list) may.
    if (const std::wstring none = std::wstring(kErrorsHeading) + L"0\r\n"; lines.starts_with(none))
        lines.remove_prefix(none.size());
    return std::wstring(WithoutLineBreaksAround(lines));
}

void ApplyReport::AddMissing(std::wstring_view descriptionCell, bool entryNamed) {
    ++missing_;
    // Only a named entry affects the check: notCompared_ makes CheckExitCode give 3, while other
    // missing services are merely listed.
    if (entryNamed) ++notCompared_;
    Append(missingList_, Shown(descriptionCell));
}

void ApplyReport::AddMatched(std::wstring_view name, std::wstring_view startTypeCell, std::wstring_view note) {
    // Each method that raises found_ also raises exactly one of matched_, errors_, withheld_ and
    // changed_. An outcome added later must do the same, or the found count will not agree with
    // the lists below it.
    ++found_;
    ++matched_;
    Append(matchedList_, Shown(name) + L" / Matched Current State - " + Shown(startTypeCell) + ShownNote(note));
}

void ApplyReport::AddNotRecognised(std::wstring_view name, std::wstring_view storedStartType) {
    ++found_;
    ++errors_;
    Append(errorList_,
           Shown(name) + L" / Start Type Not Recognized: " + Shown(ToLower(WithoutTrailingBlanks(storedStartType))));
}

void ApplyReport::AddCannotApply(std::wstring_view name, std::wstring_view storedStartType) {
    ++found_;
    ++errors_;
    Append(errorList_, Shown(name) + L" / Start Type Cannot Apply - " + Shown(WithoutTrailingBlanks(storedStartType)));
}

void ApplyReport::AddWithheld(std::wstring_view name, std::wstring_view startTypeCell,
                              std::wstring_view storedStartType, SystemNeed need) {
    ++found_;
    // Withheld changes are counted apart from errors but still make both exit codes 1.
    ++withheld_;
    Append(withheldList_, Shown(name) + L" / Change Withheld - " + Shown(startTypeCell) + L" To " +
                              Shown(WithoutTrailingBlanks(storedStartType)) + L" (" + SystemNeedText(need) + L")");
}

void ApplyReport::AddNotOnMachine(std::wstring_view name) {
    // The entry has no service here, so found_ stays as it is. ApplyExitCode ignores it;
    // CheckExitCode reports it as a difference.
    ++notOnMachine_;
    Append(notOnMachineList_, Shown(name));
}

void ApplyReport::AddNameNotHeld(std::wstring_view name) {
    // This count appears in the summary and the report but changes neither exit code.
    ++namesNotHeld_;
    Append(namesNotHeldList_, QuotedServiceName(name));
}

void ApplyReport::AddChanged(std::wstring_view name, std::wstring_view startTypeCell,
                             std::wstring_view storedStartType, std::wstring_view note) {
    ++found_;
    // A preview counts here as well, which is how CheckExitCode learns that applying would change
    // something; only the verb differs.
    ++changed_;
    const wchar_t* verb = mode_ == ApplyReportMode::Preview ? L" / Would Change State - " : L" / Changed State - ";
    Append(changedList_, Shown(name) + verb + Shown(startTypeCell) + L" To " +
                             Shown(WithoutTrailingBlanks(storedStartType)) + ShownNote(note));
}

void ApplyReport::AddFailed(std::wstring_view name, std::wstring_view errorText) {
    // A preview sets nothing, so a failure reported in that mode leaves counters and lists
    // untouched.
    if (mode_ == ApplyReportMode::Preview) return;
    ++found_;
    ++errors_;
    // The system's text is the program's own, its closing line break kept.
    Append(errorList_, Shown(name) + L" / " + std::wstring(errorText));
}

void ApplyReport::AddFailed(std::wstring_view name, std::int32_t systemErrorCode) {
    // The untrimmed message is used, so an entry whose message ends in a line break is followed by
    // a blank line.
    AddFailed(name, SystemErrorText(systemErrorCode));
}

void ApplyReport::SetUndoPoint(std::wstring_view fileName, std::int32_t recordError) {
    undoPoint_ = fileName;
    undoRecordError_ = recordError;
}

int ApplyReport::ApplyExitCode() const noexcept { return errors_ > 0 || withheld_ > 0 ? 1 : 0; }

int ApplyReport::CheckExitCode() const noexcept {
    // Failure outranks difference: two pending changes alone give 3, but with one withheld change
    // added the result is 1.
    if (ApplyExitCode() != 0) return 1;
    return changed_ > 0 || notOnMachine_ > 0 || notCompared_ > 0 ? 3 : 0;
}

std::wstring ApplyReport::Summary() const {
    const auto count = [](int n) { return std::to_wstring(n) + L" 个"; };
    // The first four counts are shown even when zero; the later ones appear only when there is
    // something to tell.
    std::wstring text = (mode_ == ApplyReportMode::Preview ? L"将更改 " : L"已更改 ") + count(changed_) +
                        L", 已相同 " + count(matched_) + L", 错误 " + count(errors_) + L", 未包含 " + count(missing_);
    if (withheld_ > 0) text += L", 为保护系统未更改 " + count(withheld_);
    if (notOnMachine_ > 0) text += L", 本机不存在 " + count(notOnMachine_);
    if (namesNotHeld_ > 0) text += L", 名称无法保存 " + count(namesNotHeld_);
    return text;
}

void ApplyReport::AddCanceled() {
    // Canceling belongs to no service, so errors_ rises without found_, and the exit code becomes
    // 1.
    ++errors_;
    Append(errorList_, L"User Canceled");
}

std::wstring ApplyReport::Text(std::wstring_view storedCount) const {
    // The way back first: a report of thousands of lines must not hide it.
    std::wstring text;
    if (!notice_.empty()) text = notice_ + L"\r\n\r\n";
    if (!undoPoint_.empty()) {
        text += L"撤销点: " + undoPoint_ + L"\r\n撤销命令: " + LoadCommandLine(undoPoint_) +
                L"\r\n撤销命令 (PowerShell): " + LoadCommandLineForPowerShell(undoPoint_) + L"\r\n";
        if (undoRecordError_ != 0)
            text += L"撤销点未能记录 (" + SystemErrorWithCode(undoRecordError_) +
                    L"), 应用它时按普通配置文件检查\r\n";
        text += L"\r\n";
    }
    // The stored count arrives as text and is shown as given: 5 found with "7" stored reads "建立:
    // 5/7".
    text += kCountedHeading + std::to_wstring(found_) + L"/" + std::wstring(storedCount);
    auto list = [&](std::wstring_view heading, int count, const std::wstring& entries) {
        text.append(L"\r\n\r\n").append(heading).append(std::to_wstring(count)).append(L"\r\n").append(entries);
    };
    // Errors, withheld, changed: ReportFailureLines depends on this order. The errors and changed
    // headings are written even at zero, because it returns nothing when either is absent.
    list(kErrorsHeading, errors_, errorList_);
    if (withheld_ > 0) list(kWithheldHeading, withheld_, withheldList_);
    list(kChangedHeading, changed_, changedList_);
    list(L"无法设置: ", matched_, matchedList_);
    list(L"无法建立: ", missing_, missingList_);
    if (notOnMachine_ > 0) list(kNotOnMachineHeading, notOnMachine_, notOnMachineList_);
    if (namesNotHeld_ > 0) list(kNamesNotHeldHeading, namesNotHeld_, namesNotHeldList_);
    text += L"\r\n";
    return text;
}

namespace {

// "PATH (the system's text = code)", on one line: the system's text loses
// the line break it ends in.
std::wstring PathAndFailure(const std::wstring& path, std::int32_t systemErrorCode) {
    // This code has its own fixed text, so the system is not asked for a message; the number is
    // still shown in the same "text = code" form.
    if (systemErrorCode == kUndecodableProfile)
        return path + L" (" + kUndecodableProfileText + L" = " + std::to_wstring(systemErrorCode) + L")";
    return path + L" (" + SystemErrorWithCode(systemErrorCode) + L")";
}

}  // namespace

// The quotes show where the name begins and ends, so blanks at its edges stay visible.
std::wstring QuotedServiceName(std::wstring_view name) { return L"\"" + EscapedForLine(name) + L"\""; }

std::wstring UnreadableProfileLine(const std::wstring& path, std::int32_t systemErrorCode) {
    return L"无法读取配置文件: " + PathAndFailure(path, systemErrorCode);
}

std::wstring UnwritableFileLine(const std::wstring& path, std::int32_t systemErrorCode) {
    return L"无法写入文件: " + PathAndFailure(path, systemErrorCode);
}

}  // namespace varnicle
