#include "profiles/ServiceKind.h"

#include "service/SvcCodes.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace varnicle {
namespace {

// The type codes the type column has a text of its own for; any other code
// shows as the unknown text with its number.
constexpr std::array<long long, 12> kNamedTypes = {
    SERVICE_KERNEL_DRIVER,     SERVICE_FILE_SYSTEM_DRIVER,  SERVICE_ADAPTER,
    SERVICE_RECOGNIZER_DRIVER, SERVICE_WIN32_OWN_PROCESS,   SERVICE_WIN32_SHARE_PROCESS,
    SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS,
    SERVICE_WIN32_SHARE_PROCESS | SERVICE_INTERACTIVE_PROCESS,
    // Per-user templates (0x50, 0x60) and their instances (0xD0, 0xE0).
    0x50, 0x60, 0xD0, 0xE0,
};

struct NamedType {
    std::wstring text;
    long long code = 0;
};

const std::array<NamedType, kNamedTypes.size()>& NamedTypeTexts() {
    static const auto texts = [] {
        std::array<NamedType, kNamedTypes.size()> all;
        for (size_t i = 0; i < kNamedTypes.size(); ++i) all[i] = {SvcTypeText(kNamedTypes[i]), kNamedTypes[i]};
        return all;
    }();
    return texts;
}

}  // namespace

ServiceKind KindOfServiceType(long long typeCode) {
    // The manager refuses the boot and system start types only to the Win32
    // kinds; a driver bit beside them makes no driver.
    if ((typeCode & SERVICE_WIN32) != 0) return ServiceKind::Win32Service;
    if ((typeCode & (SERVICE_KERNEL_DRIVER | SERVICE_FILE_SYSTEM_DRIVER | SERVICE_RECOGNIZER_DRIVER)) != 0)
        return ServiceKind::Driver;
    return ServiceKind::Other;
}

ServiceKind KindOfTypeCell(std::wstring_view typeCell) {
    const auto& named = NamedTypeTexts();
    const auto found =
        std::find_if(named.begin(), named.end(), [&](const NamedType& type) { return typeCell == type.text; });
    if (found != named.end()) return KindOfServiceType(found->code);
    // "未知  " + the code in decimal + the type word: taken only when the
    // code gives back exactly this text.
    const std::wstring_view unknown = kUnknownText;
    if (typeCell.substr(0, unknown.size()) != unknown) return ServiceKind::Other;
    const std::wstring_view rest = typeCell.substr(unknown.size());
    const std::wstring_view digits = rest.substr(0, rest.find(L' '));
    if (digits.empty() || digits.size() > 19) return ServiceKind::Other;
    std::string narrow;
    for (const wchar_t c : digits) {
        if (c < L'0' || c > L'9') return ServiceKind::Other;
        narrow.push_back(static_cast<char>(c));
    }
    long long code = 0;
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), code);
    if (error != std::errc{} || end != narrow.data() + narrow.size()) return ServiceKind::Other;
    if (SvcTypeText(code) != typeCell) return ServiceKind::Other;
    return KindOfServiceType(code);
}

}  // namespace varnicle
