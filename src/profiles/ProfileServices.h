#pragma once
// The services a profile describes, read as a whole: every section but the
// header, in file order, with the values a reader of single keys would get.
#include "profiles/IniDocument.h"

#include <optional>
#include <string>
#include <vector>

namespace varnicle {

struct ProfileService {
    std::wstring name;         // the section's name: the service name
    std::wstring description;  // "描述" as stored; empty when missing
    std::wstring startType;    // "启动状态" as stored, or "0" when missing
    std::optional<bool> delayed = std::nullopt;  // "延迟启动" as read (DelayedStartFromProfile)
};

// A section whose name repeats an earlier one (without regard to case) is
// left out: a reader only ever finds the first. So is a section without a
// name, which names no service.
std::vector<ProfileService> ServicesOfProfile(const IniDocument& document);

// The services of the profile (as above, in file order) that name none of
// `tableNames`, the services of this machine; names compared without regard
// to case, each table name as it reaches a profile (through code page 936).
std::vector<ProfileService> ServicesNotOnMachine(const IniDocument& document,
                                                 const std::vector<std::wstring>& tableNames);

}  // namespace varnicle
