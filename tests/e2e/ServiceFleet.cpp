// Makes and removes many services at once in the real service manager, for
// tests that need a machine with hundreds of them. The services are never
// started (their program does not exist).
//   varnicle_fleet create <prefix> <count>
//       <count> services <prefix>0000 ... (automatic, on demand, disabled in
//       turn, display names with quotes, colons, '#', "{{" and Chinese), and
//       two kernel drivers <prefix>boot and <prefix>system with boot and
//       system start
//   varnicle_fleet delete <prefix>
//       deletes every service whose name starts with <prefix>; prints how many
// Exit code 0 on success, 1 on a failure (its system error code on stderr).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ScDeleter {
    void operator()(SC_HANDLE handle) const noexcept { CloseServiceHandle(handle); }
};
using Sc = std::unique_ptr<std::remove_pointer_t<SC_HANDLE>, ScDeleter>;

int Fail(const char* what) {
    std::fprintf(stderr, "%s failed: %lu\n", what, GetLastError());
    return 1;
}

bool Create(SC_HANDLE manager, const std::wstring& name, const std::wstring& display, DWORD type, DWORD start) {
    const Sc service(CreateServiceW(manager, name.c_str(), display.c_str(), SERVICE_ALL_ACCESS, type, start,
                                    SERVICE_ERROR_IGNORE, L"C:\\varnicle-fleet\\absent.exe", nullptr, nullptr, nullptr,
                                    nullptr, nullptr));
    return service != nullptr;
}

int CreateFleet(const std::wstring& prefix, int count) {
    const Sc manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager) return Fail("OpenSCManagerW");
    constexpr DWORD kStarts[] = {SERVICE_AUTO_START, SERVICE_DEMAND_START, SERVICE_DISABLED};
    constexpr const wchar_t* kDisplays[] = {L"舰队服务 %d", L"Fleet \"quoted\" %d", L"Fleet: colon # hash %d",
                                            L"{{ fleet_%d }}", L"- dash %d"};
    for (int i = 0; i < count; ++i) {
        wchar_t name[32], display[64];
        std::swprintf(name, 32, L"%04d", i);
        std::swprintf(display, 64, kDisplays[i % 5], i);
        if (!Create(manager.get(), prefix + name, display, SERVICE_WIN32_OWN_PROCESS, kStarts[i % 3]))
            return Fail("CreateServiceW");
    }
    if (!Create(manager.get(), prefix + L"boot", L"Fleet boot driver", SERVICE_KERNEL_DRIVER, SERVICE_BOOT_START) ||
        !Create(manager.get(), prefix + L"system", L"Fleet system driver", SERVICE_KERNEL_DRIVER, SERVICE_SYSTEM_START))
        return Fail("CreateServiceW (driver)");
    return 0;
}

int DeleteFleet(const std::wstring& prefix) {
    const Sc manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager) return Fail("OpenSCManagerW");
    DWORD needed = 0, count = 0;
    EnumServicesStatusExW(manager.get(), SC_ENUM_PROCESS_INFO, SERVICE_TYPE_ALL, SERVICE_STATE_ALL, nullptr, 0, &needed,
                          &count, nullptr, nullptr);
    std::vector<BYTE> buffer(needed + 4096);
    if (!EnumServicesStatusExW(manager.get(), SC_ENUM_PROCESS_INFO, SERVICE_TYPE_ALL, SERVICE_STATE_ALL, buffer.data(),
                               static_cast<DWORD>(buffer.size()), &needed, &count, nullptr, nullptr))
        return Fail("EnumServicesStatusExW");
    const auto* services = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
    int deleted = 0;
    for (DWORD i = 0; i < count; ++i) {
        const std::wstring name = services[i].lpServiceName;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const Sc service(OpenServiceW(manager.get(), name.c_str(), DELETE));
        if (service && DeleteService(service.get())) ++deleted;
    }
    std::printf("%d\n", deleted);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"create" && argc > 3) return CreateFleet(argv[2], _wtoi(argv[3]));
    if (command == L"delete" && argc > 2 && argv[2][0] != L'\0') return DeleteFleet(argv[2]);
    std::fputs("usage: varnicle_fleet create <prefix> <count> | delete <prefix>\n", stderr);
    return 2;
}
