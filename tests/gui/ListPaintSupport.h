#pragma once
// Helpers of the list colour tests: the pixels a window shows, the user's
// display settings written into the real per-user store for one test, and
// surroundings with a chosen command line and screen width.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "listpaint/ListBackColor.h"
#include "platform/Win32Environment.h"
#include "support/TempProgramEnvironment.h"
#include "ui/Form.h"

namespace varnicle::test {

// What a window's client area shows, read back after it has painted.
class WindowPixels {
public:
    explicit WindowPixels(HWND window) {
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        ui::Form::DoEvents();
        RECT client{};
        GetClientRect(window, &client);
        width_ = client.right;
        height_ = client.bottom;
        HDC source = GetDC(window);
        HDC memory = CreateCompatibleDC(source);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width_, -height_, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width_, height_, source, 0, 0, SRCCOPY);
        GdiFlush();
        const auto* words = static_cast<const std::uint32_t*>(bits);
        pixels_.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_));
        for (int i = 0; i < width_ * height_; ++i) {
            const std::uint32_t bgr = words[i];  // 0x00RRGGBB in the DIB
            pixels_.push_back(RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF));
        }
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(window, source);
    }

    COLORREF At(int x, int y) const { return pixels_[static_cast<size_t>(y * width_ + x)]; }
    // How many pixels of each colour the rectangle holds.
    std::map<COLORREF, int> Colors(const RECT& r) const {
        std::map<COLORREF, int> counts;
        for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, height_); ++y)
            for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, width_); ++x) ++counts[At(x, y)];
        return counts;
    }
    int Count(const RECT& r, COLORREF color) const {
        const auto counts = Colors(r);
        const auto it = counts.find(color);
        return it == counts.end() ? 0 : it->second;
    }
    // Pixels of text in `ink` smoothed onto `back`: each a mix of the two,
    // at least half ink. Exact ink pixels are few in small smoothed text.
    int Blends(const RECT& r, COLORREF back, COLORREF ink) const {
        auto channels = [](COLORREF c) { return std::array<int, 3>{GetRValue(c), GetGValue(c), GetBValue(c)}; };
        const auto b = channels(back);
        const auto k = channels(ink);
        size_t widest = 0;
        for (size_t i = 1; i < 3; ++i)
            if (std::abs(k[i] - b[i]) > std::abs(k[widest] - b[widest])) widest = i;
        if (k[widest] == b[widest]) return 0;
        int n = 0;
        for (const auto& [color, count] : Colors(r)) {
            const auto p = channels(color);
            const double t = double(p[widest] - b[widest]) / double(k[widest] - b[widest]);
            bool mix = t >= 0.5 && t <= 1.05;
            for (size_t i = 0; i < 3 && mix; ++i) mix = std::abs(p[i] - (b[i] + t * (k[i] - b[i]))) <= 12.0;
            if (mix) n += count;
        }
        return n;
    }
    // The colour most pixels of the rectangle have.
    COLORREF Dominant(const RECT& r) const {
        const auto counts = Colors(r);
        COLORREF best = CLR_INVALID;
        int most = 0;
        for (const auto& [color, n] : counts)
            if (n > most) best = color, most = n;
        return best;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<COLORREF> pixels_;
};

// The display settings of this program folder in the real per-user store:
// emptied before the test and removed again after it.
class ScopedColorSettings {
public:
    // The settings of the program in `programFolder` (the real program's when empty).
    explicit ScopedColorSettings(const std::wstring& programFolder = {})
        : options_(L"Software\\Drovelin\\" + (programFolder.empty() ? Win32Environment().ProgramFolder() : programFolder) +
                   L"\\Options") {
        Remove();
    }
    ~ScopedColorSettings() { Remove(); }
    ScopedColorSettings(const ScopedColorSettings&) = delete;
    ScopedColorSettings& operator=(const ScopedColorSettings&) = delete;

    void Set(const std::wstring& key, const std::wstring& value) const {
        const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, options_.c_str(), key.c_str(), REG_SZ, value.c_str(), bytes),
                  ERROR_SUCCESS);
    }

private:
    // The Options key, then each parent key up to "Drovelin" that is left empty.
    void Remove() const {
        RegDeleteTreeW(HKEY_CURRENT_USER, options_.c_str());
        std::wstring key = options_;
        const std::wstring top = L"Software\\Drovelin";
        while (key.size() >= top.size()) {
            RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());  // fails while it has subkeys
            const auto slash = key.find_last_of(L'\\');
            if (slash == std::wstring::npos) break;
            key.resize(slash);
        }
    }
    std::wstring options_;
};

// The real system with a chosen command line and screen width.
class ScriptedEnvironment final : public Environment {
public:
    std::wstring commandLine;
    int screenWidthTwips = 0;  // 0: the real screen's
    std::wstring programFolder;  // empty: a temporary one of its own, with an empty profile folder

    std::wstring ProgramFolder() const override { return programFolder.empty() ? own_.programFolder : programFolder; }
    std::wstring CommandLine() const override { return commandLine; }
    LocalTime Now() const override { return real_.Now(); }
    std::wstring ComputerName() const override { return real_.ComputerName(); }
    int ScreenWidthTwips() const override {
        return screenWidthTwips > 0 ? screenWidthTwips : real_.ScreenWidthTwips();
    }
    std::wstring GetSetting(const std::wstring& application, const std::wstring& section, const std::wstring& key,
                            const std::wstring& fallback) const override {
        return real_.GetSetting(application, section, key, fallback);
    }
    bool Administrator() const override { return real_.Administrator(); }

private:
    Win32Environment real_;
    TempProgramEnvironment own_;
};

// The real system with a chosen command line and screen width, and the
// display settings of its program folder cleared for the test (a window
// fixture's surroundings, WindowFixture.h).
struct ScriptedSurroundings {
    ScriptedEnvironment environment;
    ScopedColorSettings settings{environment.ProgramFolder()};
};

inline std::vector<std::int32_t> SlotsOf(const ColorScheme& colors) {
    std::vector<std::int32_t> values;
    for (std::int32_t slot = 0; slot < kColorSlotCount; ++slot) values.push_back(colors.ColorSlot(slot));
    return values;
}

}  // namespace varnicle::test
