#pragma once
// One service as a reading of the manager gave it: the facts the table
// shows and everything that decides (a profile's save, apply, check and
// export, the system guard, the colours) reads, as codes rather than texts.
#include "service/SvcConfig.h"

#include <cstdint>
#include <optional>
#include <string>

namespace varnicle {

struct ServiceRecord {
    std::wstring name;         // the key name every service operation takes
    std::wstring displayName;  // empty when the configuration could not be read or gives none
    std::int32_t type = 0;     // type code: the configuration's, else the enumeration's
    std::int32_t startType = -1;    // start type code; -1 when the configuration could not be read
    StartMarks marks;               // of a delayed or trigger start, where the manager tells them
    // Whether an automatic start is delayed, where the manager keeps it
    // and answered for this service; nullopt for every other start and
    // wherever it is not known (Wine, old Windows, a refused query).
    std::optional<bool> delayed;
    std::int32_t errorControl = -1;  // -1 when the configuration could not be read
    std::int32_t state = 0;          // current state code; 0 when not known
    std::wstring path;               // program or driver path with its arguments
    bool configReadable = false;     // the configuration was read
    std::int32_t configError = 0;    // why not: the system error code (1060: the service is gone)

    bool operator==(const ServiceRecord&) const = default;
};

}  // namespace varnicle
