#include "profiles/FileBytes.h"

#include "platform/Handles.h"

#include <windows.h>

namespace varnicle {

std::int32_t ReadFileBytes(const std::wstring& path, std::string& bytes) {
    const UniqueFile file = AdoptFile(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return static_cast<std::int32_t>(GetLastError());
    bytes.clear();
    char buffer[64 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) return static_cast<std::int32_t>(GetLastError());
        if (read == 0) return 0;
        bytes.append(buffer, read);
    }
}

}  // namespace varnicle
