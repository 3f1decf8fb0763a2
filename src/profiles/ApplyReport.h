#pragma once
// What applying a profile decides for one row of the table, and the report
// of a whole run: counters and lists of what was changed, matched, failed
// and not described.
#include <cstdint>
#include <string>
#include <string_view>

namespace varnicle {

// A row is described when the stored "描述" equals its description cell,
// without regard to case, once the cell has been through code page 936 as
// the stored text has.
bool DescribedBy(std::wstring_view storedDescription, std::wstring_view descriptionCell);

enum class ApplyAction { Match, NotRecognised, Change };
struct StartTypeDecision {
    ApplyAction action = ApplyAction::NotRecognised;
    std::int32_t startType = -1;  // for Change
};
// For a described row: the stored start type against the start-type cell.
StartTypeDecision DecideStartType(std::wstring_view storedStartType, std::wstring_view startTypeCell);

// Apply: services are changed and the report says what was done. Preview
// (a check): nothing is changed and the report says what an apply would do.
enum class ApplyReportMode { Apply, Preview };

class ApplyReport {
public:
    explicit ApplyReport(ApplyReportMode mode = ApplyReportMode::Apply) noexcept : mode_(mode) {}

    void AddMissing(std::wstring_view descriptionCell);
    void AddMatched(std::wstring_view name, std::wstring_view startTypeCell);
    void AddNotRecognised(std::wstring_view name, std::wstring_view storedStartType);
    // Apply: "Changed State"; preview: "Would Change State".
    void AddChanged(std::wstring_view name, std::wstring_view startTypeCell, std::wstring_view storedStartType);
    // A refused change with the error text exactly as given, its closing
    // line break included. A preview changes nothing, so it takes none.
    void AddFailed(std::wstring_view name, std::wstring_view errorText);
    // The same with the system's own text for `systemErrorCode`.
    void AddFailed(std::wstring_view name, std::int32_t systemErrorCode);
    void AddCanceled();
    // Names the undo point saved before the run; it ends the report.
    void SetUndoPoint(std::wstring_view fileName);

    int Errors() const noexcept { return errors_; }
    int Changes() const noexcept { return changed_; }
    // The exit code of a check: 1 when an entry was not recognised (or the
    // run was canceled), else 3 when a service would change, else 0.
    int CheckExitCode() const noexcept;
    // The report's text; `storedCount` is the header's "数量" as read.
    std::wstring Text(std::wstring_view storedCount) const;

private:
    ApplyReportMode mode_;
    int found_ = 0, changed_ = 0, matched_ = 0, errors_ = 0, missing_ = 0;
    std::wstring errorList_, changedList_, matchedList_, missingList_;
    std::wstring undoPoint_;
};

// The first line of the report when the profile cannot be read at all (it
// does not exist, its name is not valid, it cannot be opened): the path and
// the system's description of `systemErrorCode` with its number.
std::wstring UnreadableProfileLine(const std::wstring& path, std::int32_t systemErrorCode);

}  // namespace varnicle
