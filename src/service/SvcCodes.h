#pragma once
// Display texts of the service control manager's numeric codes. The
// trailing blanks belong to the texts: the table's columns line up on them.
// Each table takes a code as a number or as its decimal text (as held in a
// SvcConfig); a code not in the table is written back the way it was given.
#include <string>
#include <string_view>

namespace varnicle {

std::wstring StartTypeText(long long code);
std::wstring StartTypeText(std::wstring_view code);
std::wstring ErrorControlText(long long code);
std::wstring ErrorControlText(std::wstring_view code);
// What a table shows for a state or type not known, without a code: a
// service deleted while it is listed.
inline constexpr wchar_t kUnknownText[] = L"未知  ";
std::wstring SvcStateText(long long code);
std::wstring SvcStateText(std::wstring_view code);
std::wstring SvcTypeText(long long code);
std::wstring SvcTypeText(std::wstring_view code);

}  // namespace varnicle
