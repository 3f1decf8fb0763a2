#include "profiles/IniFile.h"

#include "profiles/IniDocument.h"
#include "profiles/ProfileText.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <type_traits>

namespace varnicle {
namespace {

struct FileCloser {
    void operator()(HANDLE file) const noexcept { CloseHandle(file); }
};
using UniqueFile = std::unique_ptr<std::remove_pointer_t<HANDLE>, FileCloser>;

UniqueFile Open(const std::wstring& path, DWORD access, DWORD disposition) {
    HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return UniqueFile(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

std::int32_t LastError() { return static_cast<std::int32_t>(GetLastError()); }

// The whole file, or the error code.
std::int32_t ReadAll(HANDLE file, std::string& bytes) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) return LastError();
    if (size.QuadPart > 0x7fffffff) return ERROR_FILE_TOO_LARGE;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() && !ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        return LastError();
    bytes.resize(read);
    return 0;
}

std::string OneLine(std::wstring_view text) {
    std::string bytes = ToProfileBytes(text);
    std::replace_if(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return bytes;
}

}  // namespace

std::wstring ReadProfileValue(const std::wstring& path, std::wstring_view section, std::wstring_view key,
                               std::wstring_view fallback) {
    const UniqueFile file = Open(path, GENERIC_READ, OPEN_EXISTING);
    std::string bytes;
    if (!file || ReadAll(file.get(), bytes) != 0) return std::wstring(fallback);
    const IniDocument document(std::move(bytes));
    const auto value = document.Find(ToProfileBytes(section), ToProfileBytes(key));
    if (!value) return std::wstring(fallback);
    return FromProfileBytes(CutToWholeCharacters(*value, kProfileValueLimit));
}

std::int32_t WriteProfileValue(const std::wstring& path, std::wstring_view section, std::wstring_view key,
                                std::wstring_view value) {
    const UniqueFile file = Open(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    if (!file) return LastError();
    std::string before;
    if (const std::int32_t rc = ReadAll(file.get(), before); rc != 0) return rc;
    IniDocument document(before);
    document.Set(OneLine(section), OneLine(key), OneLine(value));
    const std::string& after = document.Bytes();

    // Only what changed is written: a key added at the end of the file (as
    // every save does) appends its line and leaves the rest untouched.
    const size_t same = static_cast<size_t>(
        std::mismatch(before.begin(), before.end(), after.begin(), after.end()).first - before.begin());
    LARGE_INTEGER offset{};
    offset.QuadPart = static_cast<LONGLONG>(same);
    if (!SetFilePointerEx(file.get(), offset, nullptr, FILE_BEGIN)) return LastError();
    DWORD written = 0;
    const DWORD count = static_cast<DWORD>(after.size() - same);
    if (count > 0) {
        if (!WriteFile(file.get(), after.data() + same, count, &written, nullptr)) return LastError();
        if (written != count) return ERROR_DISK_FULL;
    }
    if (after.size() < before.size() && !SetEndOfFile(file.get())) return LastError();
    return 0;
}

}  // namespace varnicle
