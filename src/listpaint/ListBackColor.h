#pragma once
// The colours of the table's six column lists: 23 numbered colour slots, the
// user's display settings that fill them, and the window procedure that
// paints the lists' items in them.
#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/Environment.h"
#include "ui/ListBox.h"

namespace varnicle {

inline constexpr std::int32_t kColorSlotCount = 23;
inline constexpr std::int32_t kSlotHighlightBack = 5;
inline constexpr std::int32_t kSlotPlainText = 19;
inline constexpr std::int32_t kSlotPlainBack = 20;
inline constexpr std::int32_t kSlotHighlightText = 21;
inline constexpr std::int32_t kSlotColoringMode = 22;

// Value -1 reads slot Index; any other value is stored and 0 returned. An
// Index outside 0..22 stores nothing and reads 0.
std::int32_t ColorSlot(std::int32_t Index, std::int32_t Value);

// Fills the slots from the user's settings (or the built-in set) and sets
// the lists' font size. Stops silently at the first value it cannot use.
void LoadColorSettings(const Environment& environment, std::span<ui::ListBox> lists);

// The colour the word table gives an item text, or -1.
std::int32_t ColorForText(const std::wstring& text);
// Background and text colour of an item that is neither marked nor focused.
COLORREF ItemBackColor(const std::wstring& text);
COLORREF ItemTextColor(const std::wstring& text);

// Paints the lists' items of the frame it is installed on; every other
// message goes to the procedure it replaced.
LRESULT CALLBACK ListDrawProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Installs ListDrawProc on the frame; returns the procedure it replaces
// (nullptr when the frame has no window).
WNDPROC InstallListDrawProc(HWND frame);
// Gives the frame its procedure `previous` back.
void RestoreFrameProc(HWND frame, WNDPROC previous);

}  // namespace varnicle
