#pragma once
// The entries of the main window's two filter boxes and what each asks of
// the enumeration. One table per box: it fills the box and drives its
// handler, so the two cannot drift apart.
#include "service/NTServiceControl.h"

#include <cstdint>
#include <span>

namespace varnicle {

struct KindEntry {
    const wchar_t* caption;
    std::int32_t TypeMask;
    std::int32_t RequiredType;  // 0: any type
};

struct StateEntry {
    const wchar_t* caption;
    std::int32_t stateMask;
};

// The kind filter Combo1: all, all drivers, all Win32, then one exact type each.
inline constexpr KindEntry kKindEntries[] = {
    {L"全部服务", kAllServiceTypes, 0},    {L"全部服务驱动", kAllDrivers, 0},
    {L"全部 Win 32 服务", kAllWin32, 0},   {L"内核模块驱动服务", kAllDrivers, 1},
    {L"文件系统驱动服务", kAllDrivers, 2}, {L"适配器服务", kAllServiceTypes, 4},
    {L"驱动服务", kAllServiceTypes, 8},    {L"Win32 进程服务", kAllWin32, 16},
    {L"Win32 共享进程服务", kAllWin32, 32}, {L"互动进程服务", kAllWin32, 272},
    {L"互动共享服务", kAllWin32, 288},
};

// The state filter Combo2.
inline constexpr StateEntry kStateEntries[] = {
    {L"全部状态", kAllStates},
    {L"运行状态", kActiveStates},
    {L"停止状态", kInactiveStates},
};

// The entry a box's chosen index stands for; the first when none is chosen.
template <class Entry, size_t N>
const Entry& ChosenEntry(const Entry (&table)[N], int chosenIndex) {
    return table[chosenIndex >= 0 && chosenIndex < static_cast<int>(N) ? chosenIndex : 0];
}

}  // namespace varnicle
