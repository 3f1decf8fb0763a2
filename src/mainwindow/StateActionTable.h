#pragma once
// The five state actions: the entries of the action box Combo3 and of the
// menu's state submenu (Cserv), in action-index order, with the command each
// sends and the state it aims at.
#include "service/NTServiceControl.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace varnicle {

struct StateAction {
    const wchar_t* caption;
    std::int32_t (NTServiceControl::*command)(const std::wstring&);
    std::int32_t expectedState;  // 0: none to wait for (an uninstall)
};

enum ActionIndex { kStart, kStop, kPause, kResume, kUninstall };

inline constexpr StateAction kStateActions[] = {
    {L"启动服务", &NTServiceControl::StartSvc, SERVICE_RUNNING},
    {L"停止服务", &NTServiceControl::StopSvc, SERVICE_STOPPED},
    {L"暂停服务", &NTServiceControl::PauseSvc, SERVICE_PAUSED},
    {L"恢复服务", &NTServiceControl::ContinueSvc, SERVICE_RUNNING},
    {L"卸载服务", &NTServiceControl::DeleteSvc, 0},
};

// An index outside the actions (no entry of the box chosen) starts.
inline const StateAction& StateActionFor(std::int32_t index) {
    return kStateActions[index >= kStart && index <= kUninstall ? index : kStart];
}

}  // namespace varnicle
