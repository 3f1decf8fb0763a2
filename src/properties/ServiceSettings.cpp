/*
 * Turns the numeric texts of a service's record into what a properties dialog shows, and the
 * choices made there back into codes to send. The type and start lists are narrowed by the
 * service's present type, so a picked index has meaning only against the same narrowed list. A
 * code that is unknown or not picked travels as -1, which ChangeFor also puts in place of values
 * the record already holds. The functions share no state, but DetailsText expects a record that
 * went through WithDefaults.
 */
#include "properties/ServiceSettings.h"

#include "profiles/UserServices.h"
#include "service/ConfigLevels.h"
#include "service/SvcCodes.h"
#include "ui/TextWrap.h"

#include <algorithm>
#include <iterator>

namespace varnicle {

std::optional<long long> WholeNumber(std::wstring_view text) {
    // Eighteen characters, sign included, fit a long long, so the loop needs no overflow check.
    if (text.empty() || text.size() > 18) return std::nullopt;
    const bool negative = text.front() == L'-';
    if (negative) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + (c - L'0');
    }
    return negative ? -value : value;
}

long long LeadingNumber(std::wstring_view text) {
    // The scan stops at 18 characters, the most WholeNumber takes, so a longer run of digits is
    // cut rather than refused. "2 x" gives 2; a lone "-" gives 0.
    size_t end = text.empty() || text.front() != L'-' ? 0 : 1;
    while (end < text.size() && end < 18 && text[end] >= L'0' && text[end] <= L'9') ++end;
    return WholeNumber(text.substr(0, end)).value_or(0);
}

int ServiceTypeIndex(std::span<const ServiceTypeEntry> entries, std::wstring_view code) {
    const auto value = WholeNumber(code);
    if (!value) return -1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].code == *value) return static_cast<int>(i);
    return -1;
}

std::int32_t ServiceTypeCode(std::span<const ServiceTypeEntry> entries, int index) {
    if (index < 0 || index >= static_cast<int>(entries.size())) return -1;
    return entries[static_cast<size_t>(index)].code;
}

bool RunsAsLocalSystem(std::wstring_view account) {
    // Lengths are passed because a view need not end in a zero; the ordinal comparison ignores
    // case whatever the locale.
    const auto is = [&](std::wstring_view name) {
        return account.size() == name.size() &&
               CompareStringOrdinal(account.data(), static_cast<int>(account.size()), name.data(),
                                    static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
    };
    return is(L"LocalSystem") || is(L".\\LocalSystem");
}

bool IsUserServiceInstance(std::wstring_view serviceType) {
    const auto code = WholeNumber(serviceType);
    constexpr long long kInstanceBits = kUserService | kUserServiceInstance;
    // Both bits must be set: 208 & 192 is 192, an instance, while a template's 80 & 192 is only
    // 64.
    return code && (*code & kInstanceBits) == kInstanceBits;
}

std::wstring TemplateLine(std::wstring_view instanceName) {
    const std::optional<std::wstring> name = InstanceTemplateName(instanceName);
    return name ? L"请修改模板服务 " + *name : std::wstring(L"请修改其模板服务");
}

std::vector<ServiceTypeEntry> ServiceTypesFor(std::wstring_view serviceType, std::wstring_view account) {
    const auto code = WholeNumber(serviceType);
    // The per-user test has to come first: 80 also carries the own-process bit 16 and would
    // otherwise be offered the plain Win32 types.
    std::vector<std::int32_t> offered;
    if (!code)
        offered = {SERVICE_KERNEL_DRIVER, SERVICE_FILE_SYSTEM_DRIVER, SERVICE_WIN32_OWN_PROCESS,
                   SERVICE_WIN32_SHARE_PROCESS};
    else if ((*code & kUserService) != 0)
        offered = {};  // its own type alone
    else if ((*code & (SERVICE_DRIVER | SERVICE_ADAPTER)) != 0)
        offered = {SERVICE_KERNEL_DRIVER, SERVICE_FILE_SYSTEM_DRIVER};
    else if (RunsAsLocalSystem(account))
        offered = {SERVICE_WIN32_OWN_PROCESS, SERVICE_WIN32_SHARE_PROCESS,
                   SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS,
                   SERVICE_WIN32_SHARE_PROCESS | SERVICE_INTERACTIVE_PROCESS};
    else
        offered = {SERVICE_WIN32_OWN_PROCESS, SERVICE_WIN32_SHARE_PROCESS};
    // Filtering the fixed table keeps its order and adds an entry once, even when the service's
    // own type is also offered. Type 272 under an ordinary account gives 16, 32 and 272.
    std::vector<ServiceTypeEntry> entries;
    for (const ServiceTypeEntry& entry : kServiceTypeEntries)
        if ((code && entry.code == *code) || std::find(offered.begin(), offered.end(), entry.code) != offered.end())
            entries.push_back(entry);
    return entries;
}

std::span<const StartTypeEntry> StartTypesFor(std::wstring_view serviceType) {
    const auto code = WholeNumber(serviceType);
    if (!code || (*code & (SERVICE_DRIVER | SERVICE_ADAPTER))) return kStartTypeEntries;
    // Index 0 now means automatic (2), not boot. The span views the static table, so it stays
    // valid after the call.
    return std::span(kStartTypeEntries).subspan(2);  // from automatic on
}

SvcConfig WithDefaults(SvcConfig config) {
    for (std::wstring* field : {&config.StartName, &config.Dependencies, &config.LoadOrderGroup})
        if (field->empty()) *field = L"无";
    // These words are no numbers, so an unread service or start type still fails WholeNumber in
    // DetailsText.
    for (std::wstring* field : {&config.BinaryPath, &config.StartType, &config.ServiceType})
        if (field->empty()) *field = L"未知";
    return config;
}

namespace {

// About 26 Chinese characters: the width of the details box as it opens.
constexpr int kDescriptionColumns = 52;

// The lines of a list, "无" for none.
std::wstring ListLines(const std::vector<std::wstring>& items) {
    if (items.empty()) return L"无";
    std::wstring text;
    for (const std::wstring& item : items) text += (text.empty() ? L"" : L"\r\n") + item;
    return text;
}

std::vector<std::wstring> DisplayNames(const std::vector<Dependent>& services) {
    std::vector<std::wstring> names(services.size());
    std::transform(services.begin(), services.end(), names.begin(), [](const Dependent& service) {
        return service.displayName.empty() ? service.name : service.displayName;
    });
    return names;
}

}  // namespace

ServiceLinks LinksOf(DWORD processId, const ServiceDependencies& dependencies) {
    ServiceLinks links{processId, DisplayNames(dependencies.needs), DisplayNames(dependencies.neededBy)};
    // Groups follow the services; the prefix tells a group from a service of the same name.
    for (const std::wstring& group : dependencies.groups) links.needs.push_back(L"组 " + group);
    return links;
}

std::wstring DetailsText(const SvcConfig& c, std::int32_t state, const SvcDescription& description,
                         const ServiceLinks& links) {
    constexpr wchar_t kBreak[] = L"\r\n";
    constexpr wchar_t kGap[] = L"\r\n\r\n";  // ends a line and leaves one empty
    std::wstring text;
    // The inner parentheses join kBreak to a std::wstring first, since two wide literals cannot be
    // added.
    if (WholeNumber(c.ServiceType) && WholeNumber(c.StartType))
        text += L"服务类型:" + (kBreak + SvcTypeText(c.ServiceType)) + kGap + L"启动类型:" + kBreak +
                StartTypeText(c.StartType, c.Marks);
    text += kGap;
    if (WholeNumber(c.ErrorControl))
        text += L"描述:" + (kBreak + c.DisplayName) + kGap + L"错误控制:" + kBreak + ErrorControlText(c.ErrorControl);
    text += kGap;
    text += L"登录身份:" + (kBreak + c.StartName) + kGap + L"依存关系 (此服务依赖):" + kBreak + ListLines(links.needs) +
            kGap + L"依存关系 (依赖此服务):" + kBreak + ListLines(links.neededBy);
    text += kGap;
    text += L"组:" + (kBreak + c.LoadOrderGroup) + kGap + L"服务路径:" + kBreak + c.BinaryPath;
    text += kGap;
    text += L"ID:" + (kBreak + c.TagId) + kGap + L"进程 ID:" + kBreak +
            (links.processId ? std::to_wstring(links.processId) : std::wstring(L"无")) + kGap + L"服务状态:" + kBreak +
            SvcStateText(state);
    text += kGap;
    text += L"说明:" + (kBreak + ui::WrapText(DescriptionText(description), kDescriptionColumns));
    return text;
}

SettingsChange ChangeFor(const SvcConfig& config, std::int32_t typeCode, std::int32_t startCode, int errorIndex) {
    SettingsChange change{typeCode, startCode, errorIndex};
    // A type text that is no number matches nothing, so the picked type is kept.
    if (const auto code = WholeNumber(config.ServiceType); code && *code == typeCode) change.serviceType = -1;
    // With "2" on record, picking 2 becomes -1 and picking 3 stays 3; an unpicked -1 stays -1.
    if (LeadingNumber(config.StartType) == startCode) change.startType = -1;
    if (LeadingNumber(config.ErrorControl) == errorIndex) change.errorControl = -1;
    return change;
}

}  // namespace varnicle
