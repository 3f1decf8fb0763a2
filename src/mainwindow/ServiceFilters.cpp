#include "mainwindow/ServiceFilters.h"

#include "service/NTServiceControl.h"

namespace varnicle {

KindFilter KindFilterFor(int chosenIndex) {
    // Entry order of the kind filter: all, all drivers, all Win32, then one
    // exact type each.
    static constexpr KindFilter kTable[] = {
        {kAllServiceTypes, 0},   {kAllDrivers, 0},   {kAllWin32, 0},  {kAllDrivers, 1},
        {kAllDrivers, 2},        {kAllServiceTypes, 4}, {kAllServiceTypes, 8}, {kAllWin32, 16},
        {kAllWin32, 32},         {kAllWin32, 272},   {kAllWin32, 288},
    };
    if (chosenIndex < 0 || chosenIndex >= static_cast<int>(std::size(kTable))) return kTable[0];
    return kTable[chosenIndex];
}

std::int32_t StateMaskFor(int chosenIndex) {
    switch (chosenIndex) {
        case 1: return kActiveStates;
        case 2: return kInactiveStates;
        default: return kAllStates;
    }
}

}  // namespace varnicle
