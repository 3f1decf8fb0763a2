#pragma once
// The profile folder is a trust boundary: what lies in it is applied by
// administrators and by tasks that run as the system. It is made so that
// only administrators can change it, and before a profile is applied its
// folder and the file are checked for write rights of the groups every
// user of the machine belongs to. Access lists travel as SDDL text, so that
// tests give any list they need (Wine makes file access lists up).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace varnicle {

class FolderSecurity {
public:
    virtual ~FolderSecurity() = default;
    // The owner and the access list of the file or folder at `path`, as
    // SDDL ("O:…D:…"); or the system error code.
    virtual std::variant<std::wstring, std::int32_t> AccessListOf(const std::wstring& path) const = 0;
    // Creates the folder `path` with the security descriptor `sddl`; 0 or the system error code.
    virtual std::int32_t CreateFolder(const std::wstring& path, const std::wstring& sddl) = 0;
    // This user's SID as text when the user is no member of Administrators
    // (elevated or not); empty for an administrator.
    virtual std::wstring NonAdministratorSid() const = 0;
};

class Win32FolderSecurity final : public FolderSecurity {
public:
    std::variant<std::wstring, std::int32_t> AccessListOf(const std::wstring& path) const override;
    std::int32_t CreateFolder(const std::wstring& path, const std::wstring& sddl) override;
    std::wstring NonAdministratorSid() const override;
};

// The program's own, for the life of the program.
FolderSecurity& SystemFolderSecurity();

// The access list a new profile folder gets, not inherited: the system and
// administrators change it, users read it. A user who is no administrator
// and makes the folder (a copy of the program in a folder of their own)
// keeps the right to write there too: `creatorSid`, when not empty.
std::wstring ProtectedFolderAccessList(std::wstring_view creatorSid);

// The group every user of the machine belongs to (Everyone, Users,
// Authenticated Users, INTERACTIVE) that the descriptor `sddl` lets add,
// change or delete files or change the access list itself; nullopt when
// none may. An owner among them may always change the list. A descriptor
// that cannot be parsed counts as writable by Everyone.
std::optional<std::wstring> BroadGroupThatMayWrite(std::wstring_view sddl);

// A place on the way to a profile that every user may write to, or whose
// rights could not be read.
struct OpenPlace {
    std::wstring path;
    bool folder = true;
    std::wstring group;     // who may write; empty when `error` says why it was not read
    std::int32_t error = 0;
};

// Checks the profile folder `folder` (ending in a backslash), every folder
// of `name` inside it and the file itself, in that order; the first that
// is open, or nullopt. Parts that do not exist are passed over (the read
// that follows says so).
std::optional<OpenPlace> FirstOpenPlace(const FolderSecurity& security, const std::wstring& folder,
                                        std::wstring_view name);

// What a refused apply says: the place, who may write there, why that
// matters, and the command that closes it.
std::wstring OpenPlaceText(const OpenPlace& place);

}  // namespace varnicle
