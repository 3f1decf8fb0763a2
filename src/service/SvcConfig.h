#pragma once
#include <string>

namespace varnicle {

// A service's configuration as texts. Numbers are held as decimal text.
// When ResultCode is not 0 every text is empty.
struct SvcConfig {
    long ResultCode = 0;          // 0, or the system error code of the failed step
    std::wstring StartName;       // account, or a driver's object name
    std::wstring DisplayName;
    std::wstring Dependencies;    // the first name of the dependency list only
    std::wstring ErrorControl;
    std::wstring TagId;
    std::wstring LoadOrderGroup;
    std::wstring BinaryPath;      // program or driver path with its arguments
    std::wstring StartType;
    std::wstring ServiceType;

    bool operator==(const SvcConfig&) const = default;
};

}  // namespace varnicle
