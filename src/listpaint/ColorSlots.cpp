/*
 * Checks the slot index before touching the array, for reads and writes alike.
 */
#include "listpaint/ListBackColor.h"

namespace varnicle {

std::int32_t ColorScheme::ColorSlot(std::int32_t Index, std::int32_t Value) {
    if (Index < 0 || Index >= kColorSlotCount) return 0;
    // Hence -1 can never be stored through this call.
    if (Value == -1) return ColorSlot(Index);
    slots_[static_cast<size_t>(Index)] = Value;
    return 0;
}

std::int32_t ColorScheme::ColorSlot(std::int32_t Index) const {
    if (Index < 0 || Index >= kColorSlotCount) return 0;
    return slots_[static_cast<size_t>(Index)];
}

}  // namespace varnicle
