#pragma once
// The dialog's texts and codes without the window: the service type box's
// entries, the defaults of a record, the details text, and the codes apply
// sends.
#include "service/NTServiceControl.h"
#include "service/SvcConfig.h"
#include "service/SvcDescription.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
// Entries of the start type box and their codes.
struct StartTypeEntry {
    const wchar_t* text;
    std::int32_t code;
};
inline constexpr StartTypeEntry kStartTypeEntries[] = {
    {L"引导", SERVICE_BOOT_START}, {L"系统", SERVICE_SYSTEM_START}, {L"自动", SERVICE_AUTO_START},
    {L"手动", SERVICE_DEMAND_START}, {L"禁用", SERVICE_DISABLED},
};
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

// The start types the box offers for a service type code: boot and system
// start only drivers (the manager refuses them to any other service); all
// five where the code is no number.
std::span<const StartTypeEntry> StartTypesFor(std::wstring_view serviceType);

// Empty fields shown with their defaults: "无" for the account, dependency
// and group, "未知" for the path, start type and service type.
SvcConfig WithDefaults(SvcConfig config);

// What the details show beside the record and the state: the process that
// runs the service and its dependencies both ways, each service by its
// display name (its key name where it has none).
struct ServiceLinks {
    DWORD processId = 0;                // 0: none runs it
    std::vector<std::wstring> needs;    // services and, as "组 " and the name, load-order groups
    std::vector<std::wstring> neededBy;
};
// The lists of ServiceLinks from what the service layer read.
ServiceLinks LinksOf(DWORD processId, const ServiceDependencies& dependencies);

// The details text of a record (defaults applied), the service's state code,
// its description and its links. The type and start lines, and the display
// name and error control lines, are left out (their line breaks stay) when
// their codes are not numbers, as in a record that could not be read. The
// account, each dependency list and the process id stand under labels of
// their own ("无" where there is none). The description comes last, broken
// into lines the box shows without scrolling sideways; "无" when the service
// has none.
std::wstring DetailsText(const SvcConfig& config, std::int32_t state, const SvcDescription& description,
                         const ServiceLinks& links = {});

// The three codes apply sends: each -1 (no change) where the chosen entry
// is what the record holds or no entry is chosen. The start type comes as
// its code (-1: none chosen), the other two as their boxes' indexes.
struct SettingsChange {
    std::int32_t serviceType;
    std::int32_t startType;
    std::int32_t errorControl;
};
SettingsChange ChangeFor(const SvcConfig& config, int typeIndex, std::int32_t startCode, int errorIndex);

}  // namespace varnicle
