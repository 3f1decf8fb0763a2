/*
 * Answers questions about the running program and its machine straight from Windows: path,
 * arguments, clock, screen, registry settings and group membership. Nothing is kept between calls,
 * so each answer is read afresh. When a text query fails, the caller gets an empty string, or its
 * own fallback for a setting, instead of an error.
 */
#include "platform/Win32Environment.h"

#include <windows.h>

#include <vector>

namespace varnicle {

std::wstring ProgramPath() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        // A path that does not fit is cut and the call returns the full buffer size, so only n
        // below the size proves a whole path. The buffer doubles from 260 to 520 and so on until
        // it fits.
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) return std::wstring(path.data(), n);
        path.resize(path.size() * 2);  // long path: try again with more room
    }
}

std::wstring Win32Environment::ProgramFolder() const {
    const std::wstring full = ProgramPath();
    const auto slash = full.find_last_of(L"\\/");
    // The separator is dropped too: "C:\Tools\a.exe" gives "C:\Tools", and "C:\a.exe" gives "C:",
    // without the root's backslash.
    return slash == std::wstring::npos ? std::wstring{} : full.substr(0, slash);
}

std::wstring ArgumentsOf(const std::wstring& line) {
    size_t i = 0;
    if (!line.empty() && line[0] == L'"') {
        const auto close = line.find(L'"', 1);
        // An opening quote that is never closed takes the whole line as the program path, leaving
        // no arguments. Otherwise `"C:\a b\x.exe" /q` continues after the closing quote and yields
        // `/q`.
        i = close == std::wstring::npos ? line.size() : close + 1;
    } else {
        while (i < line.size() && line[i] != L' ' && line[i] != L'\t') ++i;
    }
    while (i < line.size() && (line[i] == L' ' || line[i] == L'\t')) ++i;
    return line.substr(i);
}

std::wstring Win32Environment::CommandLine() const {
    const wchar_t* line = GetCommandLineW();
    return line ? ArgumentsOf(line) : std::wstring{};
}

LocalTime Win32Environment::Now() const {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

std::wstring Win32Environment::ComputerName() const {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(name, &size) ? std::wstring(name, size) : std::wstring{};
}

int Win32Environment::ScreenWidthTwips() const {
    const int pixels = GetSystemMetrics(SM_CXSCREEN);
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    // A twip is 1/1440 inch, so 1920 pixels at 96 dpi give 1920 * 1440 / 96 = 28800. The dpi falls
    // back to 96, which also keeps the divisor above zero.
    return MulDiv(pixels, 1440, dpi > 0 ? dpi : 96);
}

std::wstring Win32Environment::GetSetting(const std::wstring& application, const std::wstring& section,
                                          const std::wstring& key, const std::wstring& fallback) const {
    const std::wstring subkey = L"Software\\" + application + L"\\" + section;
    DWORD bytes = 0;
    // The first call only asks for the size in bytes, terminator included. A missing value, or one
    // that is not REG_SZ, gives the fallback, while a stored empty string is returned as empty.
    LSTATUS rc = RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), key.c_str(), RRF_RT_REG_SZ, nullptr,
                              nullptr, &bytes);
    if (rc != ERROR_SUCCESS || bytes < sizeof(wchar_t)) return fallback;
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    rc = RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), key.c_str(), RRF_RT_REG_SZ, nullptr, value.data(),
                      &bytes);
    // This also covers a value that grew between the two calls and no longer fits.
    if (rc != ERROR_SUCCESS) return fallback;
    // The byte count includes the terminator, so the string is cut at its first null; otherwise
    // comparisons and joins would carry the extra characters.
    value.resize(wcsnlen(value.c_str(), value.size()));
    return value;
}

bool Win32Environment::Administrator() const {
    BYTE sid[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof(sid);
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size)) return false;
    // The thread's token, or the process's: enabled groups only, so an
    // unelevated administrator and an elevated Backup Operator both say no.
    BOOL member = FALSE;
    return CheckTokenMembership(nullptr, sid, &member) && member != FALSE;
}

}  // namespace varnicle
