#pragma once
// A periodic timer on a hidden message window the toolkit owns.
#include <windows.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/Handles.h"

namespace varnicle::ui {

class Timer {
public:
    Timer() = default;
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    Timer(Timer&&) = delete;
    Timer& operator=(Timer&&) = delete;

    // Milliseconds between ticks; 0 stops the timer as disabling does.
    int Interval() const noexcept { return interval_; }
    void SetInterval(int milliseconds);
    bool Enabled() const noexcept { return enabled_; }
    void SetEnabled(bool enabled);

    // Free text the program keeps with the timer (a count, for instance).
    const std::wstring& Tag() const noexcept { return tag_; }
    void SetTag(std::wstring tag) { tag_ = std::move(tag); }

    // The timer's role in a few words ("状态轮询"), said should its tick fail.
    const std::wstring& Name() const noexcept { return name_; }
    void SetName(std::wstring name) { name_ = std::move(name); }

    // Runs every period while enabled. A tick that throws stops the timer
    // and its failure is reported (platform/FailureReport.h).
    std::function<void()> Tick;

private:
    static const wchar_t* ClassName();
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Update();

    UniqueWindow window_;
    int interval_ = 0;
    bool enabled_ = true;
    bool running_ = false;
    std::wstring tag_;
    std::wstring name_;
};

}  // namespace varnicle::ui
