#include "profiles/ServiceKind.h"

#include <windows.h>

namespace varnicle {

ServiceKind KindOfServiceType(long long typeCode) {
    // The manager refuses the boot and system start types only to the Win32
    // kinds; a driver bit beside them makes no driver.
    if ((typeCode & SERVICE_WIN32) != 0) return ServiceKind::Win32Service;
    if ((typeCode & (SERVICE_KERNEL_DRIVER | SERVICE_FILE_SYSTEM_DRIVER | SERVICE_RECOGNIZER_DRIVER)) != 0)
        return ServiceKind::Driver;
    return ServiceKind::Other;
}

}  // namespace varnicle
