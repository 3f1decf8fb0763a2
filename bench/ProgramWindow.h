#pragma once
// The real program's main window, seen and pressed from the benchmark's
// process as a user's clicks reach it: posted, so that the program handles
// them in its own time, and watched through what the system knows of its
// windows (visibility, texts kept by the system, pending paints), which
// costs the program nothing.
#include <windows.h>

#include <string>
#include <vector>

namespace varnicle::bench {

class ProgramWindow {
public:
    // Waits for the shown main window of the program whose process id is
    // `processId` and for its table to hold at least `rows` rows; throws
    // std::runtime_error when it does not come.
    ProgramWindow(DWORD processId, int rows);

    // Writes the profile name box.
    void SetProfileName(const std::wstring& name) const;

    // Presses the button whose caption starts with `caption` and returns the
    // milliseconds until the progress panel has come and gone.
    double TimedRun(const std::wstring& caption) const;
    struct CancelTiming {
        double stoppedMs = -1;  // the run's loop has ended: the panel gone, or the report window made
        double shownMs = -1;    // the panel gone, or the report shown and painted
    };
    // Presses the button, and once the panel's row counter has reached
    // `row`, the panel's Cancel; times from the Cancel. Both -1 when the run
    // ended before the row was seen.
    CancelTiming CancelLatency(const std::wstring& caption, int row) const;
    // Milliseconds from the press of an apply's button until the table is
    // read (the rows button's caption rewritten), until the report window is
    // shown and painted, and until the run is over (the table reloaded
    // behind the report).
    struct ApplyTiming {
        double readMs = 0, reportMs = 0, overMs = 0;
    };
    ApplyTiming TimedApply(const std::wstring& caption) const;
    // Presses the reload button and returns the milliseconds until the
    // table is filled again (the button's caption rewritten with the count).
    double TimedReload() const;
    // Closes an open report window and waits until it is gone.
    void CloseReport() const;
    // Asks the program to close.
    void Close() const { PostMessageW(main_, WM_CLOSE, 0, 0); }

private:
    HWND Button(const std::wstring& caption) const;
    void Press(HWND button) const;
    // The panel has come and gone since the last Press.
    bool RunOver() const;
    HWND Report() const;
    // Answers Yes to a question box of the program, if one shows; true when it did.
    bool Asked() const;
    std::vector<HWND> Forms() const;
    bool PanelShown() const { return IsWindowVisible(panel_) != FALSE; }
    int CounterRow() const;

    DWORD threadId_ = 0;
    HWND main_ = nullptr;
    HWND panel_ = nullptr;    // the progress panel
    HWND counter_ = nullptr;  // its row counter
    HWND nameBox_ = nullptr;  // the profile name box
};

}  // namespace varnicle::bench
