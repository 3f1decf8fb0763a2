#pragma once
// What a profile would do to this machine, decided before anything is sent:
// a pure function of the services as one reading gave them and of the
// profile, so that an apply, a preview (the command line's check) and the
// window's question all see the same decisions.
#include "profiles/ApplyReport.h"
#include "profiles/IniDocument.h"
#include "profiles/SystemNeeds.h"
#include "service/ServiceRecord.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnicle {

// What becomes of one service of this machine.
enum class EntryOutcome {
    NotDescribed,     // no entry of the profile, or its service could not be read: listed by its description
    FollowsTemplate,  // a per-user instance: reported on its template's line
    Match,            // the start type is already the stored one
    Change,           // the start type changes to `newStartType`
    Withheld,         // a change the system needs withheld (`need` says why)
    NotRecognised,    // the stored start type is no start type
    CannotApply,      // a start type the service's kind cannot take
    NameNotHeld,      // a name no section can hold (ProfileCanHoldName): never compared
};

struct PlannedEntry {
    std::wstring name;         // the service's key name
    // The description as the table shows it; for a service whose
    // configuration could not be read, its name and why.
    std::wstring description;
    std::wstring startType;    // the current start type, as one of the stored texts
    std::wstring stored;       // the profile's start type text
    // The profile's description of the service where it is not the one this
    // machine gives it (another language or Windows build, a renamed
    // service): the entry applies all the same, and its line says so.
    std::wstring otherDescription;
    bool listed = false;       // the profile has an entry under this very name
    EntryOutcome outcome = EntryOutcome::NotDescribed;
    std::int32_t newStartType = -1;  // of a change (or a withheld one)
    SystemNeed need = SystemNeed::None;
    // The delay the profile's line asks for and the one the service has
    // (nullopt: not said, or not known where the platform does not keep it).
    std::optional<bool> delayWanted, delayNow;
    // The platform keeps delays but the service's is not known (it does not
    // start automatically now): a wanted delay is set with the change.
    bool delayUnknown = false;
    // A per-user template's instances of this machine whose start type is
    // not yet the template's: the manager refuses changes to an instance,
    // which takes its template's start type at the user's next logon. Named
    // on the template's line; nothing is sent to them.
    std::vector<std::wstring> instances;

    bool ChangesDelay() const {
        return delayWanted && ((delayNow && *delayNow != *delayWanted) || (!delayNow && delayUnknown));
    }
    // The run sends something for it (or a preview reports a change).
    bool ChangesAnything() const {
        return outcome == EntryOutcome::Change || (outcome == EntryOutcome::Match && ChangesDelay());
    }
};

struct ProfilePlan {
    std::vector<PlannedEntry> entries;  // one per service, in the reading's order
    // The profile's entries for services this machine lacks, in file order.
    std::vector<std::wstring> notOnMachine;
    std::size_t profileEntries = 0;  // the services the profile names

    std::size_t Count(EntryOutcome outcome) const;
    bool ChangesAnything() const;
    // The withheld changes are to be made after all (the user said so).
    void ReleaseWithheld();
};

// Per-user services, told by their type codes: a template (the manager
// makes an instance of it at each logon) and such an instance.
bool IsUserServiceTemplate(std::int32_t type);
bool IsUserServiceInstance(std::int32_t type);

// What the entry's report line adds in brackets: the instances that follow
// at the next logon, and the profile's description where it differs; empty
// when neither.
std::wstring LineNote(const PlannedEntry& entry);

// An entry is the service of its section's name (the key name, as the
// manager, the playbook and every tool know it), whatever its description.
// `records` are every service of this machine, as one reading gave them.
// `undoPoint`: the profile is an undo point the program saved; a change
// that puts a service back from the very start type the undo point says
// its apply set passes the system guard (the point holds only states this
// machine had). Every other change of any profile passes the guard.
ProfilePlan PlanProfile(const std::vector<ServiceRecord>& records, const IniDocument& profile,
                        bool undoPoint = false);

}  // namespace varnicle
