#pragma once
// The system clipboard, for the text a window copies out.
#include <windows.h>

#include <string>

namespace varnicle::ui {

// Puts `text` on the clipboard as Unicode text, replacing what was there;
// false when the clipboard could not be had (another program holds it).
bool SetClipboardText(HWND owner, const std::wstring& text);

// The clipboard's Unicode text, or nothing.
std::wstring ClipboardText(HWND owner);

}  // namespace varnicle::ui
