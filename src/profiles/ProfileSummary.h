#pragma once
// The summary of a profile's header that the open button shows as its tooltip.
#include <string>

namespace varnicle {

inline constexpr wchar_t kNoProfileInfo[] = L"No Info To Display Or File Does Not Exist";

// The four header values as a reader takes them, a line each.
std::wstring ProfileSummaryText(const std::wstring& date, const std::wstring& time, const std::wstring& count,
                                const std::wstring& filters);

// The open button's tooltip for the name in the name box: CR LF, the
// summary of that file of `folder` (or the notice when there is no such
// file), CR LF.
std::wstring ProfileToolTipFor(const std::wstring& folder, const std::wstring& nameBoxText);

}  // namespace varnicle
