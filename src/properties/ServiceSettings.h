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

// The entries the service type box may hold, in order, and their codes.
struct ServiceTypeEntry {
    const wchar_t* text;
    std::int32_t code;
    friend bool operator==(const ServiceTypeEntry& a, const ServiceTypeEntry& b) {
        return a.code == b.code && std::wstring_view(a.text) == b.text;
    }
};
inline constexpr ServiceTypeEntry kServiceTypeEntries[] = {
    {L"内核模块驱动", 1},    {L"文件系统驱动", 2},    {L"适配器", 4},          {L"驱动", 8},
    {L"Win32 进程", 16},     {L"Win 32 共享进程", 32}, {L"互动进程", 272},      {L"互动共享进程", 288},
    {L"用户进程模板", 80},   {L"用户共享模板", 96},    {L"用户进程实例", 208},  {L"用户共享实例", 224},
};

// What the type box offers for a service of type `serviceType` that runs
// as `account`, in the order above: only the types ChangeServiceConfig
// takes for it, a driver staying a driver and a service a service. A
// driver: kernel and file-system driver. A Win32 service: own and share
// process, and their interactive forms only for a service that runs as
// LocalSystem. A per-user template or instance: its own type alone (the
// manager takes no other). Besides these the service's own type, wherever
// the box names it, so that the box shows it (and leaving it sends no
// change). A type that is no number: the four plain types.
std::vector<ServiceTypeEntry> ServiceTypesFor(std::wstring_view serviceType, std::wstring_view account);
// Whether the account is the local system's ("LocalSystem", ".\LocalSystem").
bool RunsAsLocalSystem(std::wstring_view account);
// Whether the type is a per-user instance's (0xD0, 0xE0): the manager
// refuses every change of it (87); its template's settings are what to change.
bool IsUserServiceInstance(std::wstring_view serviceType);
// The line the dialog shows for an instance: "请修改模板服务 " and the
// template's name (from the instance's, "<template>_<suffix>"), or without
// a name where the instance's name has no template part.
std::wstring TemplateLine(std::wstring_view instanceName);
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

// The entry of `entries` with a service type code, or -1 for a code they
// do not hold (or no code at all).
int ServiceTypeIndex(std::span<const ServiceTypeEntry> entries, std::wstring_view code);
// The code of an entry; -1 (no change) when no entry is chosen.
std::int32_t ServiceTypeCode(std::span<const ServiceTypeEntry> entries, int index);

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
// is what the record holds or no entry is chosen. The service and start
// types come as their codes (-1: none chosen), the error control as its
// box's index.
struct SettingsChange {
    std::int32_t serviceType;
    std::int32_t startType;
    std::int32_t errorControl;
};
SettingsChange ChangeFor(const SvcConfig& config, std::int32_t typeCode, std::int32_t startCode, int errorIndex);

}  // namespace varnicle
