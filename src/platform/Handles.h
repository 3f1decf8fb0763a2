#pragma once
// RAII owners of the system's handles: GDI and USER objects, files, file
// searches, and handles that close through the port that opened them (the
// service manager's, see service/ScHandle.h).
#include <windows.h>

#include <memory>
#include <type_traits>

namespace varnicle {

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
struct WindowDeleter {
    void operator()(HWND window) const noexcept { DestroyWindow(window); }
};
struct MenuDeleter {
    void operator()(HMENU menu) const noexcept { DestroyMenu(menu); }
};

using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using UniqueBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;
using UniquePen = std::unique_ptr<std::remove_pointer_t<HPEN>, GdiObjectDeleter>;
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter>;
using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;

struct FileCloser {
    void operator()(HANDLE file) const noexcept { CloseHandle(file); }
};
struct FindCloser {
    void operator()(HANDLE find) const noexcept { FindClose(find); }
};
struct LocalFreer {
    void operator()(void* memory) const noexcept { LocalFree(memory); }
};
// Memory the system allocated for the caller with LocalAlloc (security
// descriptors and SIDs converted from text and back, among others).
using UniqueLocal = std::unique_ptr<void, LocalFreer>;

// Null for "no file": wrap CreateFileW's INVALID_HANDLE_VALUE with AdoptFile.
using UniqueFile = std::unique_ptr<std::remove_pointer_t<HANDLE>, FileCloser>;
using UniqueFind = std::unique_ptr<std::remove_pointer_t<HANDLE>, FindCloser>;

// A handle closed by a closer that carries what it needs (a port behind
// which the real call or a test double sits).
template <class Handle, class Closer>
using PortHandle = std::unique_ptr<std::remove_pointer_t<Handle>, Closer>;

inline UniqueFile AdoptFile(HANDLE file) noexcept {
    return UniqueFile(file == INVALID_HANDLE_VALUE ? nullptr : file);
}
inline UniqueFind AdoptFind(HANDLE find) noexcept {
    return UniqueFind(find == INVALID_HANDLE_VALUE ? nullptr : find);
}

// Selects an object into a DC for one scope and puts the old one back.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) noexcept : dc_(dc), old_(SelectObject(dc, object)) {}
    ~SelectedObject() { SelectObject(dc_, old_); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// A DC from GetDC, released at scope end.
class WindowDC {
public:
    explicit WindowDC(HWND window) noexcept : window_(window), dc_(GetDC(window)) {}
    ~WindowDC() { ReleaseDC(window_, dc_); }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const noexcept { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

}  // namespace varnicle
