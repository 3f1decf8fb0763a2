#pragma once
#include <string>

namespace varnicle {

// How an automatic or manual start happens beyond its code, where the
// manager says it (Windows Vista and later; Wine says nothing of it): an
// automatic start put off until the others are done, a start on an event.
struct StartMarks {
    bool delayed = false;    // only ever set for an automatic start
    bool triggered = false;  // a trigger that starts the service
    bool operator==(const StartMarks&) const = default;
};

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
    StartMarks Marks;             // none when the manager does not say

    bool operator==(const SvcConfig&) const = default;
};

}  // namespace varnicle
