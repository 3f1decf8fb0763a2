#include "listpaint/ListBackColor.h"

#include <array>

namespace varnicle {
namespace {

// Plain values of the user-interface thread, 0 until loaded.
std::array<std::int32_t, kColorSlotCount> slots{};

}  // namespace

std::int32_t ColorSlot(std::int32_t Index, std::int32_t Value) {
    if (Index < 0 || Index >= kColorSlotCount) return 0;
    const auto i = static_cast<size_t>(Index);
    if (Value == -1) return slots[i];
    slots[i] = Value;
    return 0;
}

}  // namespace varnicle
