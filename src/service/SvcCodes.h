#pragma once
// Display texts of the service control manager's numeric codes. The
// trailing blanks belong to the texts: the table's columns line up on them.
// Each table takes a code as a number or as its decimal text (as held in a
// SvcConfig); a code not in the table is written back the way it was given.
#include "service/SvcConfig.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace varnicle {

std::wstring StartTypeText(long long code);
std::wstring StartTypeText(std::wstring_view code);
// With the marks of a delayed or trigger start: "自动(延迟)" (the delay
// decides a boot's start, even with a trigger beside it), "自动(触发)",
// "手动(触发)"; without a mark that applies, the text above. The marked
// texts fill the start column without trailing blanks.
std::wstring StartTypeText(std::wstring_view code, StartMarks marks);
// A start cell without its mark: one of the five texts of StartTypeText
// for a marked text, any other text as it is. What a profile stores and
// compares is the start type alone.
std::wstring UnmarkedStartTypeText(std::wstring_view cell);
std::wstring ErrorControlText(long long code);
std::wstring ErrorControlText(std::wstring_view code);
// What a table shows for a state or type not known, without a code: a
// service deleted while it is listed.
inline constexpr wchar_t kUnknownText[] = L"未知  ";
// What a table shows for a service marked for deletion: deleted, but kept
// by the manager until it has stopped and every handle to it is closed.
inline constexpr wchar_t kMarkedForDeleteText[] = L"已标记删除";
std::wstring SvcStateText(long long code);
std::wstring SvcStateText(std::wstring_view code);
std::wstring SvcTypeText(long long code);
std::wstring SvcTypeText(std::wstring_view code);

}  // namespace varnicle
