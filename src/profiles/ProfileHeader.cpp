#include "profiles/ProfileHeader.h"

#include "profiles/ProfileFormat.h"
#include "profiles/ProfileText.h"

namespace varnicle {

bool IsProfile(const IniDocument& document) {
    static const std::string header = ToProfileBytes(kProfileHeaderSection);
    return document.SectionNamed(header).has_value();
}

std::wstring NotAProfileLine(const std::wstring& path) { return std::wstring(kNotAProfile) + L": " + path; }

}  // namespace varnicle
