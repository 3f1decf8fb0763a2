/*
 * Reads a file into a string in one piece: the path version opens the file and passes its handle
 * on, and the handle version takes the size, rewinds and reads until that many bytes have come or
 * the file ends.
 */
#include "profiles/FileBytes.h"

#include "platform/Handles.h"

namespace varnicle {
namespace {

std::int32_t LastError() { return static_cast<std::int32_t>(GetLastError()); }

}  // namespace

std::int32_t ReadAllBytes(HANDLE file, std::string& bytes) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) return LastError();
    // Up to this limit the count still to read fits the DWORD that ReadFile takes.
    if (size.QuadPart > 0x7fffffff) return ERROR_FILE_TOO_LARGE;
    const LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return LastError();
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read, nullptr))
            return LastError();
        if (read == 0) break;  // shortened meanwhile
        done += read;
    }
    // With a size of 100 and an end met after 60 bytes, the string is cut to 60, so no zero
    // filling stays behind the data.
    bytes.resize(done);
    return 0;
}

std::int32_t ReadFileBytes(const std::wstring& path, std::string& bytes) {
    const UniqueFile file = AdoptFile(CreateFileW(path.c_str(), GENERIC_READ,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return LastError();
    return ReadAllBytes(file.get(), bytes);
}

}  // namespace varnicle
