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

class ApplyReport {
public:
    void AddMissing(std::wstring_view descriptionCell);
    void AddMatched(std::wstring_view name, std::wstring_view startTypeCell);
    void AddNotRecognised(std::wstring_view name, std::wstring_view storedStartType);
    void AddChanged(std::wstring_view name, std::wstring_view startTypeCell, std::wstring_view storedStartType);
    void AddFailed(std::wstring_view name, std::wstring_view errorText);
    void AddCanceled();

    int Errors() const noexcept { return errors_; }
    // The report's text; `storedCount` is the header's "数量" as read.
    std::wstring Text(std::wstring_view storedCount) const;

private:
    int found_ = 0, changed_ = 0, matched_ = 0, errors_ = 0, missing_ = 0;
    std::wstring errorList_, changedList_, matchedList_, missingList_;
};

}  // namespace varnicle
