#include "profiles/SystemNeeds.h"

#include "profiles/ProfileText.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

namespace varnicle {
namespace {

// The services the others depend on to start at all: remote calls and
// their end points, the COM launcher, devices, power, sessions, the
// security accounts, the event log, the broker of background work and
// management instrumentation.
constexpr const wchar_t* kEssentialServices[] = {
    L"RpcSs", L"RpcEptMapper", L"DcomLaunch", L"PlugPlay", L"Power",
    L"LSM",   L"SamSs",        L"EventLog",   L"BrokerInfrastructure", L"Winmgmt",
};

bool MovesOffAutomatic(const PlannedChange& change) {
    return change.currentStartType == SERVICE_AUTO_START && change.newStartType != SERVICE_AUTO_START;
}

}  // namespace

bool IsEssentialService(std::wstring_view name) {
    return std::any_of(std::begin(kEssentialServices), std::end(kEssentialServices),
                       [&](const wchar_t* essential) { return SameIgnoringCase(name, essential); });
}

SystemNeed WhatTheSystemNeeds(const PlannedChange& change) {
    if (change.newStartType == change.currentStartType) return SystemNeed::None;
    if (change.kind == ServiceKind::Driver &&
        (change.currentStartType == SERVICE_BOOT_START || change.currentStartType == SERVICE_SYSTEM_START))
        return SystemNeed::BootOrSystemDriver;
    // An essential service on demand is started by the system when first
    // needed (Wine's RpcSs is): disabled, nothing could start it.
    if ((MovesOffAutomatic(change) || (change.currentStartType >= 0 && change.newStartType == SERVICE_DISABLED)) &&
        IsEssentialService(change.name))
        return SystemNeed::EssentialService;
    if (MovesOffAutomatic(change) && change.errorControl == SERVICE_ERROR_CRITICAL)
        return SystemNeed::CriticalErrorControl;
    // A driver that loads before the system is up and fails to can keep the
    // machine from starting as surely as one that no longer loads.
    if (change.kind == ServiceKind::Driver &&
        (change.newStartType == SERVICE_BOOT_START || change.newStartType == SERVICE_SYSTEM_START))
        return SystemNeed::DriverToBootOrSystem;
    return SystemNeed::None;
}

std::wstring SystemNeedText(SystemNeed need) {
    switch (need) {
    case SystemNeed::None:
        return {};
    case SystemNeed::BootOrSystemDriver:
        return L"系统启动时加载的驱动";
    case SystemNeed::EssentialService:
        return L"系统必需的服务";
    case SystemNeed::CriticalErrorControl:
        return L"错误控制为关键性错误";
    case SystemNeed::DriverToBootOrSystem:
        return L"改为系统启动时加载的驱动";
    }
    return {};
}

}  // namespace varnicle
