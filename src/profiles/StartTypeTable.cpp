#include "profiles/StartTypeTable.h"

#include "profiles/ProfileText.h"
#include "service/SvcCodes.h"

#include <string>

namespace varnicle {
namespace {

// The English words of the start types, indexed by code.
constexpr const wchar_t* kEnglish[] = {L"boot", L"system", L"automatic", L"manual", L"disabled"};

}  // namespace

std::optional<std::int32_t> StartTypeFromProfile(std::wstring_view stored) {
    const std::wstring_view text = WithoutTrailingBlanks(stored);
    for (std::int32_t code = 0; code < 5; ++code) {
        // The start-type column's own text, as a save stores it.
        const std::wstring display = StartTypeText(code);
        if (SameIgnoringCase(text, WithoutTrailingBlanks(display)) || SameIgnoringCase(text, kEnglish[code]))
            return code;
    }
    return std::nullopt;
}

}  // namespace varnicle
