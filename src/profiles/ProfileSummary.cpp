/*
 * Turns the name typed in a box into tooltip text: the name is checked, the file looked up, its
 * header values read and joined, and the result framed in CR LF. A refused name and a lookup
 * without a match both end in the same notice.
 */
#include "profiles/ProfileSummary.h"

#include "profiles/IniFile.h"
#include "profiles/ProfileFolder.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileText.h"

namespace varnicle {

std::wstring ProfileSummaryText(const std::wstring& date, const std::wstring& time, const std::wstring& count,
                                const std::wstring& filters) {
    // A field a line: run together, "09:30:00数量: 2" reads as one value.
    std::wstring summary = L"日期: " + date + L"\r\n时间: " + time + L"\r\n数量: " + count;
    // An empty filter value drops its whole line, label included; the other three keep their
    // labels even when empty.
    if (!filters.empty()) summary += L"\r\n属性: " + filters;
    return summary;
}

std::wstring ProfileToolTipFor(const std::wstring& folder, const std::wstring& nameBoxText) {
    const std::wstring path = folder + nameBoxText;
    std::wstring summary;
    // A name that leaves the folder or names a device is not even looked up.
    if (!IsProfileNameInFolder(folder, nameBoxText)) return L"\r\n" + std::wstring(kNoProfileInfo) + L"\r\n";
    // The name the lookup gives back must equal the typed text, case aside; otherwise the summary
    // stays empty and the notice is shown.
    if (const auto found = LookUpFile(path); found && SameIgnoringCase(*found, nameBoxText)) {
        summary = ProfileSummaryText(ReadProfileValue(path, kProfileHeaderSection, kDateKey, kHeaderDefault),
                                     ReadProfileValue(path, kProfileHeaderSection, kTimeKey, kHeaderDefault),
                                     ReadProfileValue(path, kProfileHeaderSection, kCountKey, kHeaderDefault),
                                     ReadProfileValue(path, kProfileHeaderSection, kFiltersKey, L""));
    }
    return L"\r\n" + (summary.empty() ? std::wstring(kNoProfileInfo) : summary) + L"\r\n";
}

}  // namespace varnicle
