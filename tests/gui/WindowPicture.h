#pragma once
// A window as it shows on the screen, kept as a 24-bit bitmap file in the
// screenshots folder beside the built program (the windows under test run
// from temporary folders): pictures a reviewer looks at.
#include "platform/Win32Environment.h"
#include "ui/Form.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace varnicle::test {

inline void KeepWindowPicture(HWND window, const std::wstring& name) {
    const std::wstring folder = Win32Environment().ProgramFolder() + L"\\..\\screenshots";
    CreateDirectoryW(folder.c_str(), nullptr);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ui::Form::DoEvents();
    RECT r{};
    GetWindowRect(window, &r);
    // A maximised window's frame lies beyond the screen: only the part on it is kept.
    const RECT screenRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    IntersectRect(&r, &r, &screenRect);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    const DWORD size = ((static_cast<DWORD>(w) * 3 + 3) / 4) * 4 * static_cast<DWORD>(h);
    const DWORD offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    const BITMAPFILEHEADER file{0x4D42, offset + size, 0, 0, offset};
    if (FILE* out = _wfopen((folder + L"\\" + name).c_str(), L"wb")) {
        fwrite(&file, sizeof(file), 1, out);
        fwrite(&info.bmiHeader, sizeof(info.bmiHeader), 1, out);
        fwrite(bits, 1, size, out);
        fclose(out);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

}  // namespace varnicle::test
