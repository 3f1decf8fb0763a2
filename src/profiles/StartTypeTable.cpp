#include "profiles/StartTypeTable.h"

#include "profiles/ProfileText.h"

namespace varnicle {
namespace {

struct StartTypeWords {
    std::int32_t code;
    const wchar_t* display;  // the column's text without its two blanks
    const wchar_t* english;
};

constexpr StartTypeWords kStartTypes[] = {
    {0, L"引导", L"boot"},      {1, L"系统", L"system"},     {2, L"自动", L"automatic"},
    {3, L"手动", L"manual"},    {4, L"禁用", L"disabled"},
};

}  // namespace

std::optional<std::int32_t> StartTypeFromProfile(std::wstring_view stored) {
    const std::wstring_view text = WithoutTrailingBlanks(stored);
    for (const StartTypeWords& entry : kStartTypes)
        if (SameIgnoringCase(text, entry.display) || SameIgnoringCase(text, entry.english)) return entry.code;
    return std::nullopt;
}

}  // namespace varnicle
