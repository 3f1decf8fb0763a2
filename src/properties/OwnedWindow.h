#pragma once
// What the properties dialog and the report window share as windows opened
// from the main window: their design size, the smallest they may be made,
// their owner, and the details or report text filling their upper part.
#include "ui/Form.h"
#include "ui/TextBox.h"

namespace varnicle {

// Outer size at opening, and the least the window may be resized to (twips).
inline constexpr int kOwnedWindowWidth = 5610;
inline constexpr int kOwnedWindowHeight = 6630;
inline constexpr int kOwnedWindowMinWidth = 5730;
inline constexpr int kOwnedWindowMinHeight = 3375;
// The text's place at opening, and the close button's below it.
inline constexpr ui::TwipsRect kOwnedWindowTextPlace{135, 375, 5340, 4755};
inline constexpr ui::TwipsRect kLowerClosePlace{4140, 6060, 1230, 315};
// Room the report keeps below its text for its close button and find row.
// The dialog's settings frame is taller by its row of buttons and makes the
// dialog taller by as much (properties/Form2.cpp).
inline constexpr int kSettingsFrameHeight = 1365;

// Makes `window` (just created, hidden) owned by `owner`: kept in front of
// it and gone with it, its icon, and the owner disabled while it is open.
// An owner that is not shown (a command-line run) gives the window a
// taskbar button of its own.
void BecomeOwnedBy(ui::Form& window, const ui::Form& owner);

// On a resize that is no minimising: keeps the window at its least size
// and gives `text` the window's width and height, less the room below it;
// false when the window is minimised.
bool FitTextToWindow(ui::Form& window, ui::TextBox& text, int roomBelow);

}  // namespace varnicle
