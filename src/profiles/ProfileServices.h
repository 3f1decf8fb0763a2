#pragma once
// The services a profile describes, read as a whole: every section but the
// header, in file order, with the values a reader of single keys would get.
#include "profiles/IniDocument.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnicle {

struct ProfileService {
    std::wstring name;         // the section's name: the service name
    std::wstring description;  // "描述" as stored; empty when missing
    std::wstring startType;    // "启动状态" as stored, or "0" when missing
    std::optional<bool> delayed = std::nullopt;  // "延迟启动" as read (DelayedStartFromProfile)
};

// Whether a service of this name can have a section of its own that reads
// back as the same name. A reader trims blanks and control characters from
// both ends of a section's name, a writer writes a line break as a blank,
// the header's name is taken, and not even UTF-8 holds a lone surrogate: a
// service named so is never written to a profile nor compared with one
// (its name would read back as another's).
bool ProfileCanHoldName(std::wstring_view name);

// A section whose name repeats an earlier one (without regard to case) is
// left out: a reader only ever finds the first. So is a section without a
// name, which names no service.
std::vector<ProfileService> ServicesOfProfile(const IniDocument& document);

// Whether the profile has a section of the service's name (as a reader
// finds it: without regard to case, every character compared as it is; a
// name the document's encoding cannot hold exactly is in none).
bool ProfileNamesService(const IniDocument& document, std::wstring_view name);

// The services of the profile (as above, in file order) that name none of
// `tableNames`, the services of this machine; names compared as above.
std::vector<ProfileService> ServicesNotOnMachine(const IniDocument& document,
                                                 const std::vector<std::wstring>& tableNames);

}  // namespace varnicle
