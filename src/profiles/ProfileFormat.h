#pragma once
// The layout of a profile file: its header section, keys and the defaults
// a reader takes for what is missing.
#include "platform/Environment.h"

#include <string>

namespace varnicle {

inline constexpr wchar_t kProfileHeaderSection[] = L"Ruxel Profile Data 0.1.4";
inline constexpr wchar_t kDateKey[] = L"日期";
inline constexpr wchar_t kTimeKey[] = L"时间";
inline constexpr wchar_t kCountKey[] = L"数量";
inline constexpr wchar_t kFiltersKey[] = L"属性";
inline constexpr wchar_t kDescriptionKey[] = L"描述";
inline constexpr wchar_t kStartTypeKey[] = L"启动状态";
// Written where the manager keeps the delay of an automatic start: "1" for a
// delayed start, "0" for one that is not. Readers of only the two keys above
// are not affected; a section without it leaves the service's delay as it is.
inline constexpr wchar_t kDelayedStartKey[] = L"延迟启动";
// In an undo point: the start type the apply it undoes set, in the
// section of each service it changed. Putting such a service back from
// exactly that start type is no change a system guard stands in the way of.
inline constexpr wchar_t kAppliedStartKey[] = L"应用为";

inline constexpr wchar_t kHeaderDefault[] = L"N/A";     // date, time, count
inline constexpr wchar_t kServiceDefault[] = L"0";      // description, start type

inline constexpr wchar_t kDefaultProfileName[] = L"CurrentConfiguration.ini";
inline constexpr wchar_t kProfileEnding[] = L".ini";
inline constexpr wchar_t kProfileFolderName[] = L"Configurations";

// mm-dd-yyyy and hh:mm:ss (24-hour clock), zero-padded.
std::wstring ProfileDate(const LocalTime& time);
std::wstring ProfileTime(const LocalTime& time);

}  // namespace varnicle
