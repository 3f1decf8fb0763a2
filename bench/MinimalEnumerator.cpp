/*
 * Reads service configurations with few manager calls: one enumeration into a large buffer, then
 * one open and one query for each entry, with no size probes. The result is the number of
 * configurations read.
 */
#include "MinimalEnumerator.h"

#include "support/ServiceFixture.h"

#include <vector>

namespace varnicle::bench {

size_t MinimalEnumeration() {
    const test::ScmHandle manager = test::OpenManager(GENERIC_READ);
    if (!manager) return 0;
    std::vector<BYTE> buffer(1 << 21);
    DWORD needed = 0, count = 0, resume = 0;
    EnumServicesStatusExW(manager.get(), SC_ENUM_PROCESS_INFO, SERVICE_DRIVER | SERVICE_WIN32, SERVICE_STATE_ALL,
                          buffer.data(), static_cast<DWORD>(buffer.size()), &needed, &count, &resume, nullptr);
    // The entries' names point into buffer, so it must stay unchanged until the loop ends.
    const auto* entries = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
    std::vector<BYTE> config(16384);
    size_t read = 0;
    for (DWORD i = 0; i < count; ++i) {
        const test::ScmHandle service(OpenServiceW(manager.get(), entries[i].lpServiceName, SERVICE_QUERY_CONFIG));
        // A service that cannot be opened or queried is skipped, not counted.
        if (service && QueryServiceConfigW(service.get(), reinterpret_cast<QUERY_SERVICE_CONFIGW*>(config.data()),
                                           static_cast<DWORD>(config.size()), &needed))
            ++read;
    }
    return read;
}

}  // namespace varnicle::bench
