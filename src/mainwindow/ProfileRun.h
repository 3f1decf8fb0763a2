#pragma once
// A profile save or apply from its start to its end. The Cancel button asks
// it to stop after the current row; closing the window does the same and
// the window closes once the run has ended.
#include <windows.h>

namespace varnicle {

// Who started a run: the window, or the command-line mode (no window shown,
// the report ends the program).
enum class RunMode { Window, CommandLine };

enum class SaveOutcome { Written, Declined, Cancelled, Failed };

// An export to a playbook: written, the overwrite declined, the profile not
// readable, the playbook not written.
enum class ExportOutcome { Written, Declined, Unreadable, Failed };

// An apply sends the changes; a preview only reports what they would be.
enum class ApplyKind { Apply, Preview };

struct ApplyOutcome {
    bool readable = true;  // the profile could be opened and read
    int errors = 0;        // failed or unrecognised entries, a cancel
    int changes = 0;       // start types changed (a preview: that would change)
    int checkExitCode = 0; // what a command-line check exits with
};

class ProfileRun {
public:
    bool Active() const noexcept { return active_; }
    bool CancelRequested() const noexcept { return cancel_; }
    // The window was closed during the latest run.
    bool CloseRequested() const noexcept { return close_; }

    void Cancel() noexcept { cancel_ = true; }
    void RequestClose() noexcept {
        cancel_ = true;
        close_ = true;
    }

    // One run: begins with nothing requested; at its end a close requested
    // meanwhile is posted to the window, so that it closes from the message
    // loop once every handler on the way out of the run has returned.
    class Scope {
    public:
        Scope(ProfileRun& run, HWND window) noexcept : run_(run), window_(window) {
            run_.active_ = true;
            run_.cancel_ = false;
            run_.close_ = false;
        }
        ~Scope() {
            run_.active_ = false;
            if (run_.close_ && window_) PostMessageW(window_, WM_CLOSE, 0, 0);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ProfileRun& run_;
        HWND window_;
    };

private:
    bool active_ = false;
    bool cancel_ = false;
    bool close_ = false;
};

}  // namespace varnicle
