#include "profiles/ApplyReport.h"

#include "profiles/ProfileText.h"
#include "profiles/StartTypeTable.h"
#include "service/NTServiceControl.h"

namespace varnicle {
namespace {

void Append(std::wstring& list, std::wstring_view entry) { list.append(L"\r\n").append(entry); }

}  // namespace

bool DescribedBy(std::wstring_view storedDescription, std::wstring_view descriptionCell) {
    return SameIgnoringCase(storedDescription, AsStoredInProfile(descriptionCell));
}

StartTypeDecision DecideStartType(std::wstring_view storedStartType, std::wstring_view startTypeCell) {
    if (SameIgnoringCase(WithoutTrailingBlanks(storedStartType), WithoutTrailingBlanks(startTypeCell)))
        return {ApplyAction::Match};
    if (const auto code = StartTypeFromProfile(storedStartType)) return {ApplyAction::Change, *code};
    return {ApplyAction::NotRecognised};
}

void ApplyReport::AddMissing(std::wstring_view descriptionCell) {
    ++missing_;
    Append(missingList_, descriptionCell);
}

void ApplyReport::AddMatched(std::wstring_view name, std::wstring_view startTypeCell) {
    ++found_;
    ++matched_;
    Append(matchedList_, std::wstring(name) + L" / Matched Current State - " + std::wstring(startTypeCell));
}

void ApplyReport::AddNotRecognised(std::wstring_view name, std::wstring_view storedStartType) {
    ++found_;
    ++errors_;
    Append(errorList_,
           std::wstring(name) + L" / Start Type Not Recognized: " + ToLower(WithoutTrailingBlanks(storedStartType)));
}

void ApplyReport::AddChanged(std::wstring_view name, std::wstring_view startTypeCell,
                             std::wstring_view storedStartType) {
    ++found_;
    ++changed_;
    const wchar_t* verb = mode_ == ApplyReportMode::Preview ? L" / Would Change State - " : L" / Changed State - ";
    Append(changedList_, std::wstring(name) + verb + std::wstring(startTypeCell) + L" To " +
                             std::wstring(WithoutTrailingBlanks(storedStartType)));
}

void ApplyReport::AddFailed(std::wstring_view name, std::wstring_view errorText) {
    if (mode_ == ApplyReportMode::Preview) return;
    ++found_;
    ++errors_;
    Append(errorList_, std::wstring(name) + L" / " + std::wstring(errorText));
}

void ApplyReport::AddFailed(std::wstring_view name, std::int32_t systemErrorCode) {
    AddFailed(name, SvcErrorText(systemErrorCode));
}

void ApplyReport::SetUndoPoint(std::wstring_view fileName) { undoPoint_ = fileName; }

int ApplyReport::CheckExitCode() const noexcept {
    if (errors_ > 0) return 1;
    return changed_ > 0 ? 3 : 0;
}

void ApplyReport::AddCanceled() {
    ++errors_;
    Append(errorList_, L"User Canceled");
}

std::wstring ApplyReport::Text(std::wstring_view storedCount) const {
    std::wstring text = L"建立: " + std::to_wstring(found_) + L"/" + std::wstring(storedCount);
    text += L"\r\n\r\n错误: " + std::to_wstring(errors_) + L"\r\n" + errorList_;
    text += L"\r\n\r\n设置: " + std::to_wstring(changed_) + L"\r\n" + changedList_;
    text += L"\r\n\r\n无法设置: " + std::to_wstring(matched_) + L"\r\n" + matchedList_;
    text += L"\r\n\r\n无法建立: " + std::to_wstring(missing_) + L"\r\n" + missingList_;
    text += L"\r\n";
    if (!undoPoint_.empty()) text += L"\r\n撤销点: " + undoPoint_;
    return text;
}

std::wstring UnreadableProfileLine(const std::wstring& path, std::int32_t systemErrorCode) {
    // One line: the system's text loses the line break it ends in.
    std::wstring description = SvcErrorText(systemErrorCode);
    while (!description.empty() && (description.back() == L'\r' || description.back() == L'\n' ||
                                     description.back() == L' '))
        description.pop_back();
    return L"无法读取配置文件: " + path + L" (" + description + L" = " + std::to_wstring(systemErrorCode) + L")";
}

}  // namespace varnicle
