#pragma once
// What the two filter boxes of the main window ask of the enumeration.
#include <cstdint>

namespace varnicle {

struct KindFilter {
    std::int32_t TypeMask;
    std::int32_t RequiredType;  // 0: any type
    bool operator==(const KindFilter&) const = default;
};

// The kind filter's chosen index (-1: none chosen) → type mask and exact type.
KindFilter KindFilterFor(int chosenIndex);
// The state filter's chosen index (-1: none chosen) → state selection.
std::int32_t StateMaskFor(int chosenIndex);

}  // namespace varnicle
