#include "platform/OwnConsole.h"

#include <windows.h>

#include <array>

namespace varnicle {
namespace {

bool DesktopIsVisible() {
    USEROBJECTFLAGS flags{};
    const HWINSTA station = GetProcessWindowStation();
    // A system that cannot say is taken as the usual one: a person's.
    if (!station || !GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof(flags), nullptr)) return true;
    return (flags.dwFlags & WSF_VISIBLE) != 0;
}

}  // namespace

bool AloneOnAVisibleConsole() {
    DWORD processes[2] = {};
    // 0: no console at all; 2 or more: shared with whoever started it.
    return GetConsoleProcessList(processes, 2) == 1 && DesktopIsVisible();
}

bool LeaveConsole() {
    constexpr std::array<DWORD, 3> kStandard{STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    std::array<bool, 3> ofConsole{};
    for (size_t i = 0; i < kStandard.size(); ++i) {
        DWORD mode = 0;
        ofConsole[i] = GetConsoleMode(GetStdHandle(kStandard[i]), &mode) != 0;
    }
    if (!FreeConsole()) return false;
    // A file or a pipe the program was given stays its stream.
    for (size_t i = 0; i < kStandard.size(); ++i)
        if (ofConsole[i]) SetStdHandle(kStandard[i], nullptr);
    return true;
}

}  // namespace varnicle
