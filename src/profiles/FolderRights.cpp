#include "profiles/FolderRights.h"

#include "platform/Handles.h"

#include <windows.h>

namespace varnicle {
namespace {

std::wstring WithBackslash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    return folder;
}

}  // namespace

bool FolderRefusesWriting(const std::wstring& folder, std::int32_t code) {
    // A read-only file or one another program holds refuses with the same
    // codes: only a folder that refuses a new file of its own is the folder.
    if (code != ERROR_ACCESS_DENIED && code != ERROR_WRITE_PROTECT) return false;
    const std::wstring probe = WithBackslash(folder) + L"~varnicle-write-check.tmp";
    const UniqueFile file = AdoptFile(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (file) return false;
    const DWORD error = GetLastError();
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
}

std::wstring UnwritableFolderText(const std::wstring& folder) {
    std::wstring shown = folder;
    while (shown.size() > 3 && (shown.back() == L'\\' || shown.back() == L'/')) shown.pop_back();
    return L"不能写入配置文件夹:\r\n" + shown +
           L"\r\n\r\n当前用户没有在这个文件夹中写入文件的权限。\r\n"
           L"请以管理员身份运行本程序, 或把本程序复制到当前用户可以写入的文件夹 (例如 文档 或 桌面) 再运行。";
}

}  // namespace varnicle
