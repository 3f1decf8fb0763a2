#pragma once
// The dialog's texts and codes without the window: the service type box's
// entries, the defaults of a record, the details text, and the codes apply
// sends.
#include "service/SvcConfig.h"
#include "service/SvcDescription.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnicle {

// Entries of the service type box, in order, and their codes.
struct ServiceTypeEntry {
    const wchar_t* text;
    std::int32_t code;
};
inline constexpr ServiceTypeEntry kServiceTypeEntries[] = {
    {L"内核模块驱动", 1}, {L"文件系统驱动", 2},  {L"适配器", 4},   {L"驱动", 8},
    {L"Win32 进程", 16},  {L"Win 32 共享进程", 32}, {L"互动进程", 272}, {L"互动共享进程", 288},
};
inline constexpr const wchar_t* kStartTypeEntries[] = {L"引导", L"系统", L"自动", L"手动", L"禁用"};
inline constexpr const wchar_t* kErrorControlEntries[] = {L"忽略性错误", L"正常性错误", L"严重性错误",
                                                          L"关键性错误"};

// The whole text as a decimal number, or nothing.
std::optional<long long> WholeNumber(std::wstring_view text);
// The number the text begins with, 0 when it begins with none.
long long LeadingNumber(std::wstring_view text);

// The box entry of a service type code, or -1 for a code the box does not
// list (or no code at all).
int ServiceTypeIndex(std::wstring_view code);
// The code of a box entry; -1 (no change) when no entry is chosen.
std::int32_t ServiceTypeCode(int index);

// Empty fields shown with their defaults: "无" for the account, dependency
// and group, "未知" for the path, start type and service type.
SvcConfig WithDefaults(SvcConfig config);

// The details text of a record (defaults applied), the service's state code
// and its description. The type and start lines, and the display name and
// error control lines, are left out (their line breaks stay) when their
// codes are not numbers, as in a record that could not be read. The
// description comes last, broken into lines the box shows without scrolling
// sideways; "无" when the service has none.
std::wstring DetailsText(const SvcConfig& config, std::int32_t state, const SvcDescription& description);

// The three codes apply sends: each -1 (no change) where the chosen entry
// is what the record holds or no entry is chosen.
struct SettingsChange {
    std::int32_t serviceType;
    std::int32_t startType;
    std::int32_t errorControl;
};
SettingsChange ChangeFor(const SvcConfig& config, int typeIndex, int startIndex, int errorIndex);

}  // namespace varnicle
