/*
 * Finds out whether a broad group of users could write to the place a profile is read from, and
 * creates folders with a given access list. Access lists travel as SDDL text: Win32FolderSecurity
 * reads them from the disk, BroadGroupThatMayWrite judges the text alone, and FirstOpenPlace joins
 * the two from the folder down to the file. It stops at the first place that is open or whose list
 * cannot be read, and OpenPlaceText words that result for the user.
 */
#include "profiles/FolderSecurity.h"

#include "platform/Handles.h"
#include "platform/SystemErrors.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <array>
#include <memory>
#include <vector>

namespace varnicle {
namespace {


// The rights that let a group put a file of its own where a profile is
// looked for, change one, or give itself those rights.
constexpr ACCESS_MASK kWriteRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | WRITE_DAC |
                                     WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

struct BroadGroup {
    const wchar_t* sddl;  // the SID's alias in SDDL
    const wchar_t* name;
};
// The place in this table also indexes the SIDs and the denied and allowed rights in
// BroadGroupThatMayWrite. Where entries let several groups write, the first one here is named:
// Everyone before Users.
constexpr std::array<BroadGroup, 4> kBroadGroups{{
    {L"WD", L"Everyone"},
    {L"BU", L"Users"},
    {L"AU", L"Authenticated Users"},
    {L"IU", L"INTERACTIVE"},
}};

using SidBuffer = std::array<BYTE, SECURITY_MAX_SID_SIZE>;

bool SidOfAlias(const wchar_t* alias, SidBuffer& sid) {
    PSID converted = nullptr;
    if (!ConvertStringSidToSidW(alias, &converted)) return false;
    // The conversion allocates the SID and leaves freeing it to the caller, so the bytes are
    // copied into the fixed buffer before the owner lets go.
    const UniqueLocal owner(converted);
    return CopySid(static_cast<DWORD>(sid.size()), sid.data(), converted) != FALSE;
}

// The broad groups' SIDs, made once: every entry of every list is compared with them.
const std::array<SidBuffer, kBroadGroups.size()>& BroadGroupSids() {
    static const auto sids = [] {
        std::array<SidBuffer, kBroadGroups.size()> all{};
        for (size_t g = 0; g < kBroadGroups.size(); ++g) SidOfAlias(kBroadGroups[g].sddl, all[g]);
        return all;
    }();
    return sids;
}

// The place of `sid` among the broad groups, or kBroadGroups.size().
size_t BroadGroupIndex(PSID sid) {
    const auto& sids = BroadGroupSids();
    // A buffer left zeroed by a failed conversion is no valid SID and is passed over before
    // EqualSid sees it.
    for (size_t g = 0; g < sids.size(); ++g)
        if (IsValidSid(const_cast<BYTE*>(sids[g].data())) && EqualSid(sid, const_cast<BYTE*>(sids[g].data())))
            return g;
    return kBroadGroups.size();
}

std::wstring WithoutTrailingBackslash(std::wstring path) {
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return path;
}

}  // namespace

std::variant<std::wstring, std::int32_t> Win32FolderSecurity::AccessListOf(const std::wstring& path) const {
    // The owner is read along with the list because BroadGroupThatMayWrite judges both.
    constexpr SECURITY_INFORMATION what = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD rc = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, what, nullptr, nullptr, nullptr, nullptr,
                                           &descriptor);
    if (rc != ERROR_SUCCESS) return static_cast<std::int32_t>(rc);
    const UniqueLocal owner(descriptor);
    LPWSTR text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, what, &text, nullptr))
        return static_cast<std::int32_t>(GetLastError());
    const UniqueLocal textOwner(text);
    return std::wstring(text);
}

// The list is given at creation, so the folder does not exist even briefly with the rights it
// would inherit. For a folder that is already there the call fails with ERROR_ALREADY_EXISTS and
// leaves its list as it was.
std::int32_t Win32FolderSecurity::CreateFolder(const std::wstring& path, const std::wstring& sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return static_cast<std::int32_t>(GetLastError());
    const UniqueLocal owner(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    return CreateDirectoryW(path.c_str(), &attributes) ? 0 : static_cast<std::int32_t>(GetLastError());
}

// Empty for an administrator and also when the token cannot be read. Membership counts only while
// the group is enabled in the token, so an administrator running without elevation gets their own
// SID here.
std::wstring Win32FolderSecurity::NonAdministratorSid() const {
    SidBuffer administrators{};
    DWORD size = static_cast<DWORD>(administrators.size());
    BOOL member = FALSE;
    if (CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators.data(), &size) &&
        CheckTokenMembership(nullptr, administrators.data(), &member) && member)
        return {};
    HANDLE process = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &process)) return {};
    const std::unique_ptr<void, decltype(&CloseHandle)> token(process, &CloseHandle);
    DWORD needed = 0;
    // The first call only asks for the size: the SID lies behind the TOKEN_USER structure and its
    // length varies.
    GetTokenInformation(process, TokenUser, nullptr, 0, &needed);
    std::vector<BYTE> user(needed);
    if (needed == 0 || !GetTokenInformation(process, TokenUser, user.data(), needed, &needed)) return {};
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text)) return {};
    const UniqueLocal textOwner(text);
    return text;
}

FolderSecurity& SystemFolderSecurity() {
    static Win32FolderSecurity security;
    return security;
}

// The P cuts off entries inherited from the parent, and OICI passes these entries on to files and
// folders made inside. An empty creatorSid adds no fourth entry; otherwise the creator gets full
// access beside SYSTEM and Administrators.
std::wstring ProtectedFolderAccessList(std::wstring_view creatorSid) {
    // 0x1200a9: read, list and traverse (FILE_GENERIC_READ | FILE_GENERIC_EXECUTE).
    std::wstring sddl = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";
    if (!creatorSid.empty()) sddl += L"(A;OICI;FA;;;" + std::wstring(creatorSid) + L")";
    return sddl;
}

// Returns nullopt only when no broad group owns the place or is left with a write right. A text
// that cannot be parsed, or a descriptor whose list cannot be fetched, is answered with Everyone,
// so doubt counts as open.
std::optional<std::wstring> BroadGroupThatMayWrite(std::wstring_view sddl) {
    // No list at all (FAT, exFAT, a null list) lets everyone do everything;
    // not every parser of SDDL reads this word as a null list.
    if (sddl.find(L"D:NO_ACCESS_CONTROL") != std::wstring_view::npos) return L"Everyone";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(std::wstring(sddl).c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return L"Everyone";
    const UniqueLocal owner(descriptor);
    PSID ownerSid = nullptr;
    BOOL defaulted = FALSE;
    // An owner may by default rewrite the access list, so a broad group that owns the place is
    // reported whatever the entries say.
    if (GetSecurityDescriptorOwner(descriptor, &ownerSid, &defaulted) && ownerSid)
        if (const size_t g = BroadGroupIndex(ownerSid); g < kBroadGroups.size()) return kBroadGroups[g].name;
    BOOL present = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted)) return L"Everyone";
    // A null list grants everything, unlike an empty one, which grants nothing: its loop runs zero
    // times and the answer is nullopt.
    if (!present || !dacl) return L"Everyone";
    // Entries are read in order, as the system does: a right denied to a
    // group before it is allowed stays denied.
    std::array<ACCESS_MASK, kBroadGroups.size()> denied{}, allowed{};
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(dacl, i, &entry)) continue;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceFlags & INHERIT_ONLY_ACE) continue;  // for what is made inside, not for this
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE) continue;
        // Both kinds keep the mask and the SID at the same places.
        const auto* ace = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        PSID sid = const_cast<DWORD*>(&ace->SidStart);
        const size_t g = BroadGroupIndex(sid);
        if (g == kBroadGroups.size()) continue;
        // If Users is denied FILE_ADD_FILE and then allowed FILE_ADD_FILE and WRITE_DAC, only
        // WRITE_DAC is added. A denial that comes after takes nothing back, and each group is
        // reckoned by itself.
        if (header->AceType == ACCESS_DENIED_ACE_TYPE)
            denied[g] |= ace->Mask;
        else
            allowed[g] |= ace->Mask & ~denied[g];
    }
    for (size_t g = 0; g < kBroadGroups.size(); ++g)
        if (allowed[g] & kWriteRights) return kBroadGroups[g].name;
    return std::nullopt;
}

// For the folder C:\P and the name sub\a.ini this checks C:\P, then C:\P\sub, both as folders,
// then C:\P\sub\a.ini as a file. The folders above C:\P are not looked at.
std::optional<OpenPlace> FirstOpenPlace(const FolderSecurity& security, const std::wstring& folder,
                                        std::wstring_view name) {
    std::wstring path = WithoutTrailingBackslash(folder);
    const auto check = [&](const std::wstring& place, bool isFolder) -> std::optional<OpenPlace> {
        const auto list = security.AccessListOf(place);
        if (const auto* rc = std::get_if<std::int32_t>(&list)) {
            // What does not exist has no list to judge; who could create it is decided by the
            // folder above, which was checked before it.
            if (*rc == ERROR_FILE_NOT_FOUND || *rc == ERROR_PATH_NOT_FOUND) return std::nullopt;
            // A list that cannot be read stops the walk too; the empty group with an error code
            // tells this case from a group that may write.
            return OpenPlace{place, isFolder, {}, *rc};
        }
        if (auto group = BroadGroupThatMayWrite(std::get<std::wstring>(list)))
            return OpenPlace{place, isFolder, std::move(*group), 0};
        return std::nullopt;
    };
    if (auto open = check(path, true)) return open;
    size_t begin = 0;
    while (begin <= name.size()) {
        const size_t end = name.find_first_of(L"\\/", begin);
        const bool last = end == std::wstring_view::npos;
        path += L'\\';
        path += name.substr(begin, last ? std::wstring_view::npos : end - begin);
        if (auto open = check(path, !last)) return open;
        if (last) break;
        begin = end + 1;
    }
    return std::nullopt;
}

std::wstring OpenPlaceText(const OpenPlace& place) {
    if (place.group.empty())
        return L"无法确认谁可以写入配置文件所在的位置, 未应用:\r\n" + place.path + L" (" +
               SystemErrorWithCode(place.error) + L")";
    const std::wstring what = place.folder ? L"配置文件夹" : L"配置文件";
    std::wstring text = what + L"可被所有用户写入, 未应用:\r\n" + place.path + L"\r\n(" + place.group +
                        L" 有写入权限)\r\n任何用户都能在这里放入或改动配置文件和撤销点, 再由管理员或计划任务应用。\r\n"
                        L"请只让管理员可以写入, 例如在以管理员身份运行的命令提示符中:\r\n    icacls \"" +
                        place.path + L"\" ";
    // The SIDs are given as numbers because the groups' names differ with the language of Windows;
    // the three grants match the fixed entries of ProtectedFolderAccessList. For a file, /reset
    // puts back the entries it inherits from its folder.
    text += place.folder ? L"/inheritance:r /grant:r *S-1-5-18:(OI)(CI)F *S-1-5-32-544:(OI)(CI)F "
                           L"*S-1-5-32-545:(OI)(CI)RX"
                         : L"/reset";
    return text;
}

}  // namespace varnicle
