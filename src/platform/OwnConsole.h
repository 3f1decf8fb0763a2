#pragma once
// The console companion started from Explorer (a double click, a shortcut,
// a profile dropped on it) is given a console window of its own, which
// closes with the program before anyone could read it, and stays behind
// the main window meanwhile. Such a console is let go of: the program then
// shows its boxes and its report as varnicle.exe does.
namespace varnicle {

// Whether the program is the only one on its console, on a desktop a
// person sees. A console it shares (cmd, PowerShell, a .cmd file) is the
// caller's; one on a desktop nobody sees (a scheduled task run whether the
// user is logged on or not) keeps its lines, answered at once, rather than
// boxes nobody could answer.
bool AloneOnAVisibleConsole();

// Frees the console; the standard handles that were the console's are left
// empty, so that the program writes to none of them. False (nothing
// changed) when the system refused.
bool LeaveConsole();

}  // namespace varnicle
