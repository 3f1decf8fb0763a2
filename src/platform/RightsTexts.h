#pragma once
// What the program says where the manager refuses a change for rights. The
// manager decides what may be changed; whose refusal it is, the program
// words by its membership in Administrators (Environment::Administrator).
namespace varnicle {

// Behind the system's text of a change refused for rights (code 5) while
// the program runs as no member of Administrators (a standard user, an
// administrator's unelevated run, a Backup Operator).
inline constexpr wchar_t kNeedsAdministratorLine[] =
    L"此操作需要管理员权限: 请以管理员身份运行本程序。(少数受保护的服务连管理员也不能更改。)";

// The same refusal to an administrator: the service's own security
// settings refuse it, and running it "as administrator" again would not help.
inline constexpr wchar_t kRefusedByServiceLine[] =
    L"该服务自身的安全设置拒绝了此更改: 本程序已以管理员身份运行, 管理员也不能更改此服务。";

// Which of the two says whose refusal a code 5 is.
inline const wchar_t* AccessDeniedLine(bool administrator) noexcept {
    return administrator ? kRefusedByServiceLine : kNeedsAdministratorLine;
}

// A command-line apply by no member of Administrators whose every planned
// change the manager refuses for rights: nothing is changed, and the text
// says how to run it so that it may.
inline constexpr wchar_t kLoadNeedsAdministratorText[] =
    L"需要管理员权限: Load= 更改服务的启动类型, 而本程序没有以管理员身份运行。未作任何更改。\r\n"
    L"请在以管理员身份运行的命令提示符或 PowerShell 中执行此命令行, "
    L"或在计划任务中选中\"使用最高权限运行\"。";

}  // namespace varnicle
