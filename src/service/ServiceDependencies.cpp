// What the properties show of a service beyond its configuration: its
// dependencies both ways and the process that runs it.
#include "service/NTServiceControl.h"

namespace varnicle {

ServiceDependencies NTServiceControl::DependenciesOf(const std::wstring& name) {
    ServiceDependencies dependencies;
    dependencies.neededBy = DependentsIn(name, SERVICE_STATE_ALL);
    std::vector<QUERY_SERVICE_CONFIGW> buffer;
    if (QueryConfigRecord(name, buffer) != 0 || !buffer.front().lpDependencies) return dependencies;
    // The list is a run of texts, each ended by a zero, the last by two.
    std::vector<std::wstring> names;
    for (const wchar_t* at = buffer.front().lpDependencies; *at; at += names.back().size() + 1)
        names.emplace_back(at);
    for (const std::wstring& needed : names) {
        if (needed.front() == SC_GROUP_IDENTIFIERW) {
            dependencies.groups.push_back(needed.substr(1));
            continue;
        }
        std::vector<QUERY_SERVICE_CONFIGW> record;
        const bool read = QueryConfigRecord(needed, record) == 0;
        dependencies.needs.push_back({needed, read ? PtrToStr(record.front().lpDisplayName) : std::wstring()});
    }
    return dependencies;
}

DWORD NTServiceControl::ProcessIdOf(const std::wstring& name) {
    ScHandle manager(api_, api_.OpenSCManager(SC_MANAGER_CONNECT));
    if (!manager) return 0;
    ScHandle service(api_, api_.OpenService(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
    if (!service) return 0;
    SERVICE_STATUS_PROCESS status{};
    if (!api_.QueryServiceStatusEx(service.get(), &status)) return 0;
    return status.dwProcessId;
}

}  // namespace varnicle
