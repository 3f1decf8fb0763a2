#pragma once
// Titles and texts of the message boxes of the profile behaviours.
#include "platform/Prompter.h"
#include "profiles/ApplyReport.h"
#include "profiles/ProfileNames.h"
#include "service/NTServiceControl.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace varnicle {

// "提示" followed directly by the number 1.5 written as text.
inline constexpr wchar_t kNoticeTitle[] = L"提示1.5";
inline constexpr wchar_t kFolderQuestion[] =
    L"不能配置文件夹\r\n重新建立？\r\n\r\n如果你不能选择配置文件夹 \r\n 文件夹不能储存检索文件";
inline constexpr wchar_t kFolderErrorText[] = L"文件路径发生错误\r\n";
inline constexpr wchar_t kWriteErrorTitle[] = L"当前写入配置 错误";
inline constexpr wchar_t kDeleteErrorTitle[] = L"当前写入 提示";
// A profile run or a service action asked for while a service action waits
// for services to stop.
inline constexpr wchar_t kBusyWaitingText[] = L"正在等待服务停止, 请稍后再试。";

// The number a profile box shows for a file failure: the program's own
// numbers for file not found (53), path or file access (75) and path not
// found (76), which its users know from earlier versions; any other failure
// keeps its system code.
inline std::int32_t FileErrorNumber(std::int32_t code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
        return 53;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return 75;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
        return 76;
    default:
        return code;
    }
}

// The box of a profile or playbook a run could not write: the operation,
// the path and the system's text (UnwritableFileLine). A file that may not
// be replaced (read-only, held by another program) keeps the title of its
// own box.
inline Prompt WriteFailureBox(const std::wstring& path, std::int32_t code) {
    return {UnwritableFileLine(path, code), FileErrorNumber(code) == 75 ? kDeleteErrorTitle : kWriteErrorTitle,
            PromptIcon::Exclamation, PromptButtons::Ok};
}

// The box of a name refused by IsProfileNameInFolder; nothing is read or written.
inline Prompt InvalidNameBox(const std::wstring& name) {
    return {std::wstring(kInvalidProfileName) + L": " + name, kNoticeTitle, PromptIcon::Exclamation, PromptButtons::Ok};
}

}  // namespace varnicle
