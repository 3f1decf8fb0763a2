#include "properties/ReportFind.h"

#include <windows.h>

#include <string>

namespace varnicle {
namespace {

// Lower case character by character: the places found are places in the
// text as it stands.
std::wstring Lowered(std::wstring_view text) {
    std::wstring lower(text);
    if (!lower.empty()) CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
    return lower;
}

}  // namespace

std::optional<size_t> FindWrapping(std::wstring_view text, std::wstring_view what, size_t from) {
    if (what.empty() || what.size() > text.size()) return std::nullopt;
    const std::wstring lowerText = Lowered(text);
    const std::wstring lowerWhat = Lowered(what);
    if (from <= lowerText.size())
        if (const size_t at = lowerText.find(lowerWhat, from); at != std::wstring::npos) return at;
    if (const size_t at = lowerText.find(lowerWhat); at != std::wstring::npos) return at;
    return std::nullopt;
}

}  // namespace varnicle
