/*
 * Looks up the header section's name in the document's own encoding; a name without an encoded
 * form counts as no header.
 */
#include "profiles/ProfileHeader.h"

#include "profiles/ProfileFormat.h"
#include "profiles/ProfileText.h"

namespace varnicle {

bool IsProfile(const IniDocument& document) {
    const std::optional<std::string> header = document.Encoded(kProfileHeaderSection);
    return header && document.SectionNamed(*header).has_value();
}

std::wstring NotAProfileLine(const std::wstring& path) { return std::wstring(kNotAProfile) + L": " + path; }

}  // namespace varnicle
