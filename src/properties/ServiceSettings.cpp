#include "properties/ServiceSettings.h"

#include "service/SvcCodes.h"
#include "ui/TextWrap.h"

#include <iterator>

namespace varnicle {

std::optional<long long> WholeNumber(std::wstring_view text) {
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
    size_t end = text.empty() || text.front() != L'-' ? 0 : 1;
    while (end < text.size() && end < 18 && text[end] >= L'0' && text[end] <= L'9') ++end;
    return WholeNumber(text.substr(0, end)).value_or(0);
}

int ServiceTypeIndex(std::wstring_view code) {
    const auto value = WholeNumber(code);
    if (!value) return -1;
    for (size_t i = 0; i < std::size(kServiceTypeEntries); ++i)
        if (kServiceTypeEntries[i].code == *value) return static_cast<int>(i);
    return -1;
}

std::int32_t ServiceTypeCode(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kServiceTypeEntries))) return -1;
    return kServiceTypeEntries[index].code;
}

SvcConfig WithDefaults(SvcConfig config) {
    for (std::wstring* field : {&config.StartName, &config.Dependencies, &config.LoadOrderGroup})
        if (field->empty()) *field = L"无";
    for (std::wstring* field : {&config.BinaryPath, &config.StartType, &config.ServiceType})
        if (field->empty()) *field = L"未知";
    return config;
}

namespace {

// About 26 Chinese characters: the width of the details box as it opens.
constexpr int kDescriptionColumns = 52;

}  // namespace

std::wstring DetailsText(const SvcConfig& c, std::int32_t state, const SvcDescription& description) {
    constexpr wchar_t kBreak[] = L"\r\n";
    constexpr wchar_t kGap[] = L"\r\n\r\n";  // ends a line and leaves one empty
    std::wstring text;
    if (WholeNumber(c.ServiceType) && WholeNumber(c.StartType))
        text += L"服务类型:" + (kBreak + SvcTypeText(c.ServiceType)) + kGap + L"启动类型:" + kBreak +
                StartTypeText(c.StartType);
    text += kGap;
    if (WholeNumber(c.ErrorControl))
        text += L"描述:" + (kBreak + c.DisplayName) + kGap + L"错误控制:" + kBreak + ErrorControlText(c.ErrorControl);
    text += kGap;
    text += L"叙述:" + (kBreak + c.StartName) + kGap + L"依赖:" + kBreak + c.Dependencies;
    text += kGap;
    text += L"组:" + (kBreak + c.LoadOrderGroup) + kGap + L"服务路径:" + kBreak + c.BinaryPath;
    text += kGap;
    text += L"ID:" + (kBreak + c.TagId) + kGap + L"服务状态:" + kBreak + SvcStateText(state);
    text += kGap;
    text += L"说明:" + (kBreak + ui::WrapText(DescriptionText(description), kDescriptionColumns));
    return text;
}

SettingsChange ChangeFor(const SvcConfig& config, int typeIndex, int startIndex, int errorIndex) {
    SettingsChange change{ServiceTypeCode(typeIndex), startIndex, errorIndex};
    if (typeIndex == ServiceTypeIndex(config.ServiceType)) change.serviceType = -1;
    if (LeadingNumber(config.StartType) == startIndex) change.startType = -1;
    if (LeadingNumber(config.ErrorControl) == errorIndex) change.errorControl = -1;
    return change;
}

}  // namespace varnicle
