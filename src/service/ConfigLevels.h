#pragma once
// The optional configuration levels that Windows Vista and later answer
// (QueryServiceConfig2W, ChangeServiceConfig2W) beyond the description, the
// records they fill, and the per-user service types of Windows 10 and later.
// MinGW's headers lack several of them; the layouts are the platform's,
// under names of our own so that no SDK's definition clashes with them.
#include <windows.h>

namespace varnicle {

inline constexpr DWORD kDelayedAutoStartLevel = 3;  // SERVICE_CONFIG_DELAYED_AUTO_START_INFO
inline constexpr DWORD kTriggerLevel = 8;           // SERVICE_CONFIG_TRIGGER_INFO
inline constexpr DWORD kLaunchProtectedLevel = 12;  // SERVICE_CONFIG_LAUNCH_PROTECTED

// SERVICE_DELAYED_AUTO_START_INFO: honoured only for automatic starts.
struct DelayedAutoStartInfo {
    BOOL fDelayedAutostart;
};

// SERVICE_TRIGGER_SPECIFIC_DATA_ITEM
struct TriggerDataItem {
    DWORD dwDataType;
    DWORD cbData;
    BYTE* pData;
};

// SERVICE_TRIGGER: an event (SERVICE_TRIGGER_TYPE_*) and what it does.
struct ServiceTrigger {
    DWORD dwTriggerType;
    DWORD dwAction;  // kTriggerStartsService or kTriggerStopsService
    GUID* pTriggerSubtype;
    DWORD cDataItems;
    TriggerDataItem* pDataItems;
};
inline constexpr DWORD kTriggerStartsService = 1;  // SERVICE_TRIGGER_ACTION_SERVICE_START
inline constexpr DWORD kTriggerStopsService = 2;   // SERVICE_TRIGGER_ACTION_SERVICE_STOP

// SERVICE_TRIGGER_INFO: no triggers is a count of 0 and no array.
struct TriggerInfo {
    DWORD cTriggers;
    ServiceTrigger* pTriggers;
    BYTE* pReserved;
};

// SERVICE_LAUNCH_PROTECTED_INFO: 0 none, else SERVICE_LAUNCH_PROTECTED_*.
struct LaunchProtectedInfo {
    DWORD dwLaunchProtected;
};

// Per-user services: a template (SERVICE_USER_SERVICE with an own or a
// shared process) is started by no one; at each logon the manager makes
// an instance of it (SERVICE_USERSERVICE_INSTANCE added), named
// "<template>_<hex suffix of the logon>".
inline constexpr DWORD kUserService = 0x40;          // SERVICE_USER_SERVICE
inline constexpr DWORD kUserServiceInstance = 0x80;  // SERVICE_USERSERVICE_INSTANCE
inline constexpr DWORD kUserOwnTemplate = SERVICE_WIN32_OWN_PROCESS | kUserService;      // 0x50
inline constexpr DWORD kUserShareTemplate = SERVICE_WIN32_SHARE_PROCESS | kUserService;  // 0x60
inline constexpr DWORD kUserOwnInstance = kUserOwnTemplate | kUserServiceInstance;       // 0xD0
inline constexpr DWORD kUserShareInstance = kUserShareTemplate | kUserServiceInstance;   // 0xE0

}  // namespace varnicle
