#pragma once
// A profile as an Ansible playbook, so that start types set and tested on one
// machine can be set on many: one play of ansible.windows.win_service tasks,
// and a play tagged "drivers" for the boot and system start types, which
// that module cannot set, as registry writes.
#include "platform/Environment.h"
#include "profiles/PlaybookGuard.h"
#include "profiles/ProfileServices.h"

#include <string>
#include <vector>

namespace varnicle {

struct PlaybookOrigin {
    std::wstring profileName;  // the profile's file name, no folder
    LocalTime exported;
    std::wstring machine;      // the computer it was exported on
};

// The playbook's text (UTF-16; written to its file as UTF-8). Services keep
// the profile's order; one whose stored start type is not recognised is
// left out and named in a comment at the top.
// `withheld` are the entries the system guard left out (PlaybookGuard), named
// in a comment at the top with their reasons.
std::wstring AnsiblePlaybook(const PlaybookOrigin& origin, const std::vector<ProfileService>& services,
                             const std::vector<WithheldService>& withheld = {});

// The playbook beside the profile at `profilePath`: the same base name with
// ".yml" (a profile that itself ends in ".yml" gets a second ".yml", so that
// an export never replaces the profile it reads).
std::wstring PlaybookPathFor(const std::wstring& profilePath);

}  // namespace varnicle
