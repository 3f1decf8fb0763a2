#pragma once
// The six state actions: the entries of the action box Combo3 and of the
// menu's state submenu (Cserv), in action-index order, with the command each
// sends and the state it aims at. A restart stops the service (its running
// dependents first, as a stop does), then sends its start and starts those
// dependents again. An uninstall is no single command: it stops the service
// and deletes it (NTServiceControl::Uninstall).
#include "service/NTServiceControl.h"
#include "ui/AccessKeys.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace varnicle {

struct StateAction {
    const wchar_t* caption;  // the entry of the action box
    wchar_t accessKey;       // of the button naming the action and of the menu item
    std::int32_t (NTServiceControl::*command)(const std::wstring&);  // null for an uninstall
    std::int32_t expectedState;  // 0: none to wait for (an uninstall)
};

enum ActionIndex { kStart, kStop, kPause, kResume, kUninstall, kRestart };

inline constexpr StateAction kStateActions[] = {
    {L"启动服务", L'S', &NTServiceControl::StartSvc, SERVICE_RUNNING},
    {L"停止服务", L'T', &NTServiceControl::StopSvc, SERVICE_STOPPED},
    {L"暂停服务", L'P', &NTServiceControl::PauseSvc, SERVICE_PAUSED},
    {L"恢复服务", L'E', &NTServiceControl::ContinueSvc, SERVICE_RUNNING},
    {L"卸载服务", L'U', nullptr, 0},
    {L"重新启动服务", L'A', &NTServiceControl::StartSvc, SERVICE_RUNNING},
};

// The caption of the action button and of the menu item: the entry with its
// access key. Every action's key is kept free in the main window, so the
// button's key is unique whichever action it names.
inline std::wstring ActionCaption(const StateAction& action) {
    return ui::WithAccessKey(action.caption, action.accessKey);
}

// An index outside the actions (no entry of the box chosen) starts.
inline const StateAction& StateActionFor(std::int32_t index) {
    return kStateActions[index >= kStart && index <= kRestart ? index : kStart];
}

}  // namespace varnicle
