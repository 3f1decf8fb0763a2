#pragma once
// Keys, typed characters and the mouse wheel through the thread's input
// queue, as a user's reach the program: the window is brought to the front,
// the control takes the focus, SendInput queues the input, and the queue is
// served until it holds nothing more of it (the characters translated from
// the keys included).
#include "support/Pump.h"

#include <windows.h>

#include <vector>

namespace varnicle::test {

// Brings `window` to the front and gives `control` the keyboard focus; true
// when the control has it.
inline bool FocusControl(HWND window, HWND control) {
    SetForegroundWindow(window);
    SetFocus(control);
    return GetFocus() == control;
}

// Serves the queue until no input, and nothing posted, waits in it
// (SendInput has queued its input by the time it returns).
inline bool ServeInput() {
    return PumpUntil([] { return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE)) == 0; }, 3000);
}

namespace detail {

inline INPUT KeyInput(WORD key, WORD scan, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = scan;
    input.ki.dwFlags = flags;
    return input;
}

inline bool SendAll(std::vector<INPUT>& inputs) {
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

}  // namespace detail

// Left clicks (`clicks` of them: 2 is a double-click) at a point of a
// control, in pixels of its client area, through the queue; false when the
// input was not taken or not served.
inline bool ClickAt(HWND control, POINT at, int clicks = 1) {
    ClientToScreen(control, &at);
    SetCursorPos(at.x, at.y);
    std::vector<INPUT> inputs;
    for (int click = 0; click < clicks; ++click)
        for (const DWORD flags : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
            INPUT input{};
            input.type = INPUT_MOUSE;
            input.mi.dwFlags = flags;
            inputs.push_back(input);
        }
    return detail::SendAll(inputs) && ServeInput();
}

// Presses and releases a key (a virtual-key code: VK_END, 'Q', ...), with
// `modifier` (VK_CONTROL, VK_SHIFT) held around it when one is given, and
// serves the queue; false when the input was not taken or not served.
inline bool PressKey(WORD key, WORD modifier = 0) {
    const auto input = [](WORD code, DWORD up) {
        const auto scan = static_cast<WORD>(MapVirtualKeyW(code, MAPVK_VK_TO_VSC));
        // The navigation keys sit on the extended part of the keyboard.
        const bool extended = code == VK_PRIOR || code == VK_NEXT || code == VK_END || code == VK_HOME ||
                              (code >= VK_LEFT && code <= VK_DOWN);
        return detail::KeyInput(code, scan, (extended ? KEYEVENTF_EXTENDEDKEY : 0) | up);
    };
    std::vector<INPUT> inputs;
    if (modifier) inputs.push_back(input(modifier, 0));
    inputs.push_back(input(key, 0));
    inputs.push_back(input(key, KEYEVENTF_KEYUP));
    if (modifier) inputs.push_back(input(modifier, KEYEVENTF_KEYUP));
    return detail::SendAll(inputs) && ServeInput();
}

// Types one character as an input method does (any script), and serves the queue.
inline bool TypeCharacter(wchar_t character) {
    std::vector<INPUT> inputs{detail::KeyInput(0, character, KEYEVENTF_UNICODE),
                              detail::KeyInput(0, character, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP)};
    return detail::SendAll(inputs) && ServeInput();
}

// Turns the wheel by `notches` (positive: away from the user, up the list)
// with the pointer over the middle of `window`, and serves the queue.
inline bool TurnWheel(HWND window, int notches) {
    RECT area{};
    GetWindowRect(window, &area);
    SetCursorPos((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_WHEEL;
    input.mi.mouseData = static_cast<DWORD>(notches * WHEEL_DELTA);
    std::vector<INPUT> inputs{input};
    return detail::SendAll(inputs) && ServeInput();
}

}  // namespace varnicle::test
