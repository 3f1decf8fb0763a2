#pragma once
// Access lists as SDDL, by path: what Wine cannot show (it makes file
// access lists up from the Unix mode and keeps none that is set).
#include "profiles/FolderSecurity.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace varnicle::test {

class FakeFolderSecurity final : public FolderSecurity {
public:
    // What every path not in `lists` has: the list the program gives its folder.
    std::wstring fallback = ProtectedFolderAccessList(L"");
    std::map<std::wstring, std::wstring> lists;  // by path, no trailing backslash
    std::wstring nonAdministratorSid;
    std::int32_t unreadable = 0;  // not 0: every list is refused with this code
    struct Created {
        std::wstring path, sddl;
    };
    std::vector<Created> created;

    std::variant<std::wstring, std::int32_t> AccessListOf(const std::wstring& path) const override {
        if (unreadable != 0) return unreadable;
        const auto found = lists.find(path);
        if (found == lists.end()) return fallback;
        return found->second;
    }
    std::int32_t CreateFolder(const std::wstring& path, const std::wstring& sddl) override {
        created.push_back({path, sddl});
        return CreateDirectoryW(path.c_str(), nullptr) ? 0 : static_cast<std::int32_t>(GetLastError());
    }
    std::wstring NonAdministratorSid() const override { return nonAdministratorSid; }
};

}  // namespace varnicle::test
