#include "profiles/ProfileHeader.h"

#include "profiles/ProfileFormat.h"
#include "profiles/ProfileText.h"

#include <algorithm>

namespace varnicle {

bool IsProfile(const IniDocument& document) {
    static const std::string header = ToProfileBytes(kProfileHeaderSection);
    const std::vector<std::string> sections = document.SectionNames();
    return std::any_of(sections.begin(), sections.end(),
                       [](const std::string& section) { return SameProfileName(section, header); });
}

std::wstring NotAProfileLine(const std::wstring& path) { return std::wstring(kNotAProfile) + L": " + path; }

}  // namespace varnicle
