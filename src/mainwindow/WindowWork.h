#pragma once
// The main window's long pieces of work, one at a time: a profile run (save,
// apply, preview, check, export) or a service action that waits for
// services to stop. Each yields to the message loop while it works, so any
// handler could otherwise start a second one meanwhile. The only way to be
// busy is a Scope, which refuses to begin while another piece is under way;
// the Cancel button and closing the window ask the piece under way to stop,
// and the window closes once it has. The console's Ctrl+C asks from a thread
// of the system's: the requests are atomic.
#include <windows.h>

#include <atomic>
#include <stdexcept>

namespace varnicle {

// Who started a run: the window, or the command-line mode (no window shown,
// the report ends the program).
enum class RunMode { Window, CommandLine };

enum class SaveOutcome { Written, Declined, Cancelled, Failed };

// An export to a playbook: written, the overwrite declined, the profile not
// readable (or no profile), the playbook not written.
enum class ExportOutcome { Written, Declined, Unreadable, Failed };

// An apply sends the changes; a preview only reports what they would be.
enum class ApplyKind { Apply, Preview };

struct ApplyOutcome {
    bool readable = true;  // the profile could be opened and read, and is a profile
    int errors = 0;        // failed or unrecognised entries, withheld changes, a cancel
    int changes = 0;       // start types changed (a preview: that would change)
    int checkExitCode = 0; // what a command-line check exits with
    int exitCode = 0;      // what a command-line apply exits with
};

class WindowWork {
public:
    enum class Kind { None, ProfileRun, ServiceWait };

    Kind Current() const noexcept { return kind_; }
    bool Active() const noexcept { return kind_ != Kind::None; }
    bool CancelRequested() const noexcept { return cancel_ || cancelEvery_; }
    // The window was closed during the latest piece of work.
    bool CloseRequested() const noexcept { return close_; }
    void Cancel() noexcept { cancel_ = true; }
    // From any thread (the console's Ctrl+C): the piece under way stops as
    // at a Cancel, and every piece begun later is cancelled from its start,
    // so that a run of several pieces (a save, then an apply) makes no more.
    void CancelEveryRun() noexcept { cancelEvery_ = true; }
    void RequestClose() noexcept {
        cancel_ = true;
        close_ = true;
    }

    // One piece of work: begins with nothing requested; at its end a close
    // requested meanwhile is posted to the window, so that it closes from
    // the message loop once every handler on the way out has returned.
    // Begun only while nothing else is under way (see CanBegin): a second
    // one is a fault of the caller's.
    class Scope {
    public:
        Scope(WindowWork& work, Kind kind, HWND window) : work_(work), window_(window) {
            if (work_.Active() || kind == Kind::None) throw std::logic_error("窗口正在进行另一项工作");
            work_.kind_ = kind;
            work_.cancel_ = false;
            work_.close_ = false;
        }
        ~Scope() {
            work_.kind_ = Kind::None;
            if (work_.close_ && window_) PostMessageW(window_, WM_CLOSE, 0, 0);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        WindowWork& work_;
        HWND window_;
    };
    bool CanBegin() const noexcept { return !Active(); }

private:
    Kind kind_ = Kind::None;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> close_{false};
    std::atomic<bool> cancelEvery_{false};
};

}  // namespace varnicle
