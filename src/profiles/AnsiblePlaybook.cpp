#include "profiles/AnsiblePlaybook.h"

#include "profiles/ProfileNames.h"
#include "profiles/ShellWord.h"
#include "profiles/StartTypeTable.h"
#include "profiles/UserServices.h"
#include "profiles/YamlText.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <optional>

namespace varnicle {
namespace {

constexpr wchar_t kHosts[] = L"\"{{ target | default('windows') }}\"";
// What the machine has: the first task of the services' play reads it, and
// each service's task runs only where its service is installed. The
// service's name reaches the expressions as a variable, never as their text.
constexpr wchar_t kInstalledTask[] =
    L"    - name: 读取本机的服务及其启动方式\n"
    L"      ansible.windows.win_service_info:\n"
    L"      register: varnicle_installed\n";
// The machine's own entry of the service (none where it lacks it), and the
// start modes it gives: win_service_info says "boot" and "system" of the
// drivers that start with the system, and gives each service's error control.
constexpr wchar_t kEntryOfService[] =
    L"(varnicle_installed.services | selectattr('name', 'equalto', varnicle_service) | list)";
constexpr wchar_t kModesOfService[] =
    L"(varnicle_installed.services | selectattr('name', 'equalto', varnicle_service)"
    L" | map(attribute='start_mode') | list)";
constexpr wchar_t kServicesKey[] = L"HKLM:\\SYSTEM\\CurrentControlSet\\Services\\";

// win_service's word for a start type it can set; nullopt for boot and
// system start, which only drivers use and the module cannot set.
std::optional<const wchar_t*> StartMode(std::int32_t startType) {
    switch (startType) {
    case 2:
        return L"auto";
    case 3:
        return L"manual";
    case 4:
        return L"disabled";
    default:
        return std::nullopt;
    }
}

// When a service's task runs on a host, judged there by the host's own
// reading, whatever the exporting machine had: only where the host has the
// service; never on a driver that starts with the system there (the guard's
// first rule); a start lowered to manual or disabled never on a service that
// starts automatically there and whose failure restarts the system. (The
// essential services are left out of the playbook by name.) An automatic
// start is met by a delayed one, as the program itself sees both.
std::wstring HostCondition(std::int32_t startType, bool delayed) {
    const std::wstring modes = kModesOfService;
    if (startType == SERVICE_AUTO_START && !delayed) return modes + L" not in [[], ['delayed'], ['boot'], ['system']]";
    std::wstring when = modes + L" not in [[], ['boot'], ['system']]";
    if (startType == SERVICE_DEMAND_START || startType == SERVICE_DISABLED)
        when += L" and " + std::wstring(kEntryOfService) +
                L" | selectattr('start_mode', 'in', ['auto', 'delayed'])"
                L" | selectattr('error_control', 'equalto', 'critical') | list | length == 0";
    return when;
}

// The run line's name of the playbook: a word for a POSIX shell, never taken
// for an option.
std::wstring RunLineName(const std::wstring& fileName) {
    return PosixShellWord(fileName.starts_with(L'-') ? L"./" + fileName : fileName);
}

std::wstring Timestamp(const LocalTime& t) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

// A task is named by the service's description, or by its name when the
// profile holds none.
std::wstring TaskName(const ProfileService& service) {
    return AnsibleLiteral(service.description.empty() ? service.name : service.description);
}

std::wstring Play(const std::wstring& name, const wchar_t* tags, const std::wstring& tasks) {
    std::wstring play = L"- name: " + AnsibleLiteral(name) + L"\n  hosts: " + kHosts + L"\n  gather_facts: false\n";
    if (tags) play += L"  tags: " + std::wstring(tags) + L"\n";
    return play + (tasks.empty() ? L"  tasks: []\n" : L"  tasks:\n" + tasks);
}

}  // namespace

std::wstring AnsiblePlaybook(const PlaybookOrigin& origin, const std::vector<ProfileService>& services,
                             const std::vector<WithheldService>& withheld) {
    std::wstring serviceTasks, driverTasks, leftOut, badNames, instances, conditioned;
    int drivers = 0;
    std::vector<std::wstring> sectionNames(services.size());
    std::transform(services.begin(), services.end(), sectionNames.begin(),
                   [](const ProfileService& service) { return service.name; });
    const UserServiceNames names(sectionNames);
    for (const ProfileService& service : services) {
        // A per-user instance's name holds the suffix of one logon on one
        // machine: its template's task sets it, for every machine.
        if (const auto templateName = names.TemplateOf(service.name)) {
            instances += L"#   " + YamlQuoted(service.name) + L" -> " + YamlQuoted(*templateName) + L"\n";
            continue;
        }
        // No service is named with a path separator; in the registry path
        // such a name would reach another key.
        if (service.name.find_first_of(L"\\/") != std::wstring::npos) {
            badNames += L"#   " + YamlQuoted(service.name) + L"\n";
            continue;
        }
        const auto startType = StartTypeFromProfile(service.startType);
        if (!startType) {
            leftOut += L"#   " + YamlQuoted(service.name) + L": " + YamlQuoted(service.startType) + L"\n";
            continue;
        }
        // win_service says "delayed" for a delayed automatic start.
        const bool delayed = *startType == SERVICE_AUTO_START && service.delayed.value_or(false);
        if (const auto mode = delayed ? std::optional<const wchar_t*>(L"delayed") : StartMode(*startType)) {
            const bool lowers = *startType == SERVICE_DEMAND_START || *startType == SERVICE_DISABLED;
            serviceTasks += L"    - name: " + TaskName(service) + L"\n      ansible.windows.win_service:\n        name: " +
                            AnsibleLiteral(service.name) + L"\n        start_mode: " + *mode +
                            L"\n      vars:\n        varnicle_service: " + AnsibleLiteral(service.name) +
                            L"\n      when: " + YamlQuoted(HostCondition(*startType, delayed)) + L"\n";
            if (lowers) conditioned += L"#   " + YamlQuoted(service.name) + L": " + *mode + L"\n";
        } else {
            // The driver's key is only written where it exists: a machine
            // without the driver gets no stub key.
            const std::wstring key = AnsibleLiteral(kServicesKey + service.name);
            const std::wstring registered = L"varnicle_key_" + std::to_wstring(++drivers);
            driverTasks += L"    - name: " + TaskName(service) + L"\n      ansible.windows.win_reg_stat:\n        path: " +
                           key + L"\n      register: " + registered + L"\n";
            driverTasks += L"    - name: " + TaskName(service) + L"\n      ansible.windows.win_regedit:\n        path: " + key +
                           L"\n        name: Start\n        data: " + std::to_wstring(*startType) +
                           L"\n        type: dword\n      when: " + registered + L".exists\n";
        }
    }

    const std::wstring playbookName = FileNameOf(PlaybookPathFor(origin.profileName));
    std::wstring text = L"# Ansible playbook, 由 Varnicle 从配置文件导出\n"
                        L"# 配置文件: " + YamlQuoted(origin.profileName) + L"\n"
                        L"# 导出时间: " + Timestamp(origin.exported) + L"\n"
                        L"# 计算机: " + YamlQuoted(origin.machine) + L"\n"
                        L"# 运行: ansible-playbook -i hosts " + RunLineName(playbookName) + L"\n"
                        L"#   (主机组默认为 windows, 可用 -e target=组名 另选)\n";
    if (!leftOut.empty())
        text += L"#\n# 以下服务未导出, 其启动状态无法识别 (服务名: 保存的启动状态):\n" + leftOut;
    if (!withheld.empty()) {
        text += L"#\n# 以下服务未导出, 为保护系统 (服务名: 保存的启动状态, 原因):\n";
        for (const WithheldService& w : withheld)
            text += L"#   " + YamlQuoted(w.name) + L": " + YamlQuoted(w.startType) + L", " + SystemNeedText(w.need) + L"\n";
    }
    if (!serviceTasks.empty()) {
        text += L"#\n# 为保护系统, 每个服务的任务按目标主机自己的状态执行: 在该主机上是引导或系统启动的驱动程序时不执行。\n";
        if (!conditioned.empty())
            text += L"# 以下任务将启动方式改为手动或禁用, 在该主机上自动启动且错误控制为关键性错误的服务也不执行\n"
                    L"# (服务名: 启动方式):\n" + conditioned;
    }
    if (!instances.empty())
        text += L"#\n# 以下每用户服务实例的名称带有本机登录的后缀, 随其模板导出 (实例 -> 模板):\n" + instances;
    text += L"#\n# 触发启动: win_service 不改变服务的触发器, 按触发器启动的服务保持其触发器。\n";
    if (!badNames.empty()) text += L"#\n# 以下服务未导出, 其名称含有路径分隔符 (\\ 或 /), 不是服务名:\n" + badNames;
    text += L"---\n";
    text += Play(L"服务启动类型 (配置文件 " + origin.profileName + L")", nullptr,
                 serviceTasks.empty() ? serviceTasks : kInstalledTask + serviceTasks);
    if (!driverTasks.empty()) {
        text += L"\n# 引导和系统启动类型只有驱动程序使用, win_service 无法设置:\n"
                L"# 这里写入服务注册表项的 Start 值, 在系统下次启动时生效。\n";
        text += Play(L"驱动程序启动类型 (配置文件 " + origin.profileName + L", 系统下次启动时生效)", L"drivers",
                     driverTasks);
    }
    return text;
}

std::wstring PlaybookPathFor(const std::wstring& profilePath) {
    // The file system drops trailing blanks and dots from a name: so does
    // this, or "fleet.yml " would export over the profile it reads.
    std::wstring path = profilePath;
    while (!path.empty() && (path.back() == L' ' || path.back() == L'.')) path.pop_back();
    const size_t slash = path.find_last_of(L"\\/");
    const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    const size_t dot = path.rfind(L'.');
    std::wstring base = path;
    if (dot != std::wstring::npos && dot > nameStart && !EndsWithIgnoringCase(path, L".yml")) base.resize(dot);
    return base + L".yml";
}

}  // namespace varnicle
