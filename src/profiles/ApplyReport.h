#pragma once
// What applying a profile decides for one row of the table, and the report
// of a whole run: counters and lists of what was changed, matched, failed,
// withheld for the system's sake and not described, and of the profile's
// entries for services this machine lacks.
#include "profiles/ServiceKind.h"
#include "profiles/SystemNeeds.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace varnicle {

// A row is described when the stored "描述" equals its description cell,
// without regard to case, once the cell has been through code page 936 as
// the stored text has.
bool DescribedBy(std::wstring_view storedDescription, std::wstring_view descriptionCell);

// NotRecognised: the stored start type cannot be set on this row, as no
// start type at all (startType -1) or as one the row's kind cannot take
// (startType its code: the boot and system start types on a Win32 service,
// which the manager would refuse). Either way the row is an error, in an
// apply and in a preview alike, and the service is not touched.
enum class ApplyAction { Match, NotRecognised, Change };
struct StartTypeDecision {
    ApplyAction action = ApplyAction::NotRecognised;
    std::int32_t startType = -1;  // for Change; for NotRecognised see above

    // A start type the row's kind cannot take (report it with AddCannotApply).
    bool CannotApply() const noexcept { return action == ApplyAction::NotRecognised && startType >= 0; }
};
// For a described row: the stored start type against the start-type cell,
// for a row of the given kind (KindOfServiceType of its record's type). Of Other
// nothing is assumed: the manager is left to refuse what it cannot take.
StartTypeDecision DecideStartType(std::wstring_view storedStartType, std::wstring_view startTypeCell,
                                  ServiceKind kind = ServiceKind::Other);

// Apply: services are changed and the report says what was done. Preview
// (a check): nothing is changed and the report says what an apply would do.
enum class ApplyReportMode { Apply, Preview };

class ApplyReport {
public:
    explicit ApplyReport(ApplyReportMode mode = ApplyReportMode::Apply) noexcept : mode_(mode) {}

    // A service the profile does not describe. `entryNamed`: the profile
    // has an entry of its name, which could then not be compared (its
    // description differs, or the service could not be read).
    void AddMissing(std::wstring_view descriptionCell, bool entryNamed = false);
    // A note (LineNote) follows in brackets, as on a changed line.
    void AddMatched(std::wstring_view name, std::wstring_view startTypeCell, std::wstring_view note = {});
    void AddNotRecognised(std::wstring_view name, std::wstring_view storedStartType);
    // A start type the row's kind cannot take (StartTypeDecision::CannotApply):
    // an error, listed with the stored text.
    void AddCannotApply(std::wstring_view name, std::wstring_view storedStartType);
    // A change not made because the system needs what it would take away
    // (WhatTheSystemNeeds): listed apart, with the current and the stored
    // start type and the reason. It makes the run fail (ApplyExitCode,
    // CheckExitCode) without counting as an error.
    void AddWithheld(std::wstring_view name, std::wstring_view startTypeCell, std::wstring_view storedStartType,
                     SystemNeed need);
    // An entry of the profile for a service this machine lacks
    // (ServicesNotOnMachine), listed apart by its name.
    void AddNotOnMachine(std::wstring_view name);
    // A service whose name no profile can hold (ProfileCanHoldName): listed
    // apart, its name in quotes, and compared with nothing; neither an
    // error nor a difference.
    void AddNameNotHeld(std::wstring_view name);
    // Apply: "Changed State"; preview: "Would Change State". A note (what
    // else the change took in) follows in brackets.
    void AddChanged(std::wstring_view name, std::wstring_view startTypeCell, std::wstring_view storedStartType,
                    std::wstring_view note = {});
    // A refused change with the error text exactly as given, its closing
    // line break included. A preview changes nothing, so it takes none.
    void AddFailed(std::wstring_view name, std::wstring_view errorText);
    // The same with the system's own text for `systemErrorCode`.
    void AddFailed(std::wstring_view name, std::int32_t systemErrorCode);
    void AddCanceled();
    // Names the undo point saved before the run and the command line that
    // applies it; they open the report, an empty line after them.
    // `recordError`: the point could not be recorded (UndoRecords), so an
    // apply of it is checked as any profile's; the report says so.
    void SetUndoPoint(std::wstring_view fileName, std::int32_t recordError = 0);
    // A line that opens the report, before the undo point's (what kind of
    // profile was applied, when that changes how it was checked).
    void SetNotice(std::wstring_view line) { notice_ = line; }
    bool HasUndoPoint() const noexcept { return !undoPoint_.empty(); }

    // The entries under "错误": not recognised, cannot apply, failed, canceled.
    int Errors() const noexcept { return errors_; }
    int Changes() const noexcept { return changed_; }
    int Withheld() const noexcept { return withheld_; }
    int NotOnMachine() const noexcept { return notOnMachine_; }
    int NamesNotHeld() const noexcept { return namesNotHeld_; }
    // The exit code of an apply: 1 when there was an error or a change was
    // withheld, else 0.
    int ApplyExitCode() const noexcept;
    // The exit code of a check: 1 when there was an error (an entry not
    // recognised or not applicable, or the run was canceled) or a change
    // would be withheld, else 3 when a service would change, the profile
    // names a service this machine lacks, or one of its entries could not
    // be compared, else 0.
    int CheckExitCode() const noexcept;
    // The counts in words, for a reader new to the report: "已更改 20 个,
    // 已相同 304 个, 错误 0 个, 未包含 2 个" (a preview: "将更改"), then the
    // withheld and the not-on-this-machine entries where there are any.
    std::wstring Summary() const;
    // The report's text; `storedCount` is the header's "数量" as read. The
    // withheld and the not-on-this-machine lists appear only when they hold
    // something.
    std::wstring Text(std::wstring_view storedCount) const;

private:
    ApplyReportMode mode_;
    int found_ = 0, changed_ = 0, matched_ = 0, errors_ = 0, missing_ = 0, withheld_ = 0, notOnMachine_ = 0;
    int notCompared_ = 0;
    int namesNotHeld_ = 0;
    std::wstring errorList_, changedList_, matchedList_, missingList_, withheldList_, notOnMachineList_;
    std::wstring namesNotHeldList_;
    std::wstring undoPoint_;
    std::int32_t undoRecordError_ = 0;
    std::wstring notice_;
};

// The report's headings of the lists that appear only when they hold something.
inline constexpr wchar_t kWithheldHeading[] = L"为保护系统未更改: ";
inline constexpr wchar_t kNotOnMachineHeading[] = L"本机不存在: ";
// The services whose names no profile can hold (ProfileCanHoldName), in the
// reports of a save, an apply and a check alike.
inline constexpr wchar_t kNamesNotHeldHeading[] = L"名称无法存入配置文件 (首尾有空白等), 不保存也不比较: ";
// Such a name as those reports list it: in quotes, so that its blanks show,
// with every control character as a visible escape (\r, \x1A).
std::wstring QuotedServiceName(std::wstring_view name);

// What of a report says why its run failed: the report itself when it is
// only that (a profile that cannot be read or is none, no undo point), else
// its lists of errors and of changes withheld for the system's sake (their
// headings with them); empty when it lists neither.
std::wstring ReportFailureLines(std::wstring_view report);

// The first line of the report when the profile cannot be read at all (it
// does not exist, it cannot be opened, it is neither UTF-8 nor code page
// 936): the operation, the path and the system's description of
// `systemErrorCode` with its number.
std::wstring UnreadableProfileLine(const std::wstring& path, std::int32_t systemErrorCode);
// The same for a profile or playbook that could not be written:
// "无法写入文件: PATH (the system's text = code)".
std::wstring UnwritableFileLine(const std::wstring& path, std::int32_t systemErrorCode);
// How UnreadableProfileLine words kUndecodableProfile (the system's own
// text for that code speaks of code pages in general).
inline constexpr wchar_t kUndecodableProfileText[] = L"既不是 UTF-8 也不是 GBK (代码页 936) 文本";

}  // namespace varnicle
