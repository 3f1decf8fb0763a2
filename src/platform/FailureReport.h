#pragma once
// The one way a caught exception is said. A guard (a window procedure, a
// timer's tick, a notice from the service manager, a skipped step) that
// catches one calls ReportCaughtFailure inside its catch block and goes on;
// the program installs at start the reporter that tells the user (see
// platform/FailureBoxes.h, an adapter that shows boxes). This port knows
// nothing of windows: without a reporter the failure is kept here
// and written to the debug output. The policy as a whole is in
// docs/error-policy.md.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnicle {

struct CaughtFailure {
    std::wstring where;  // the handler or step that failed, in the user's words
    std::wstring what;   // the exception's own text
    // A std::system_error's code and the name of its category ("system":
    // a platform error code).
    std::optional<std::int32_t> code;
    std::wstring category;

    bool operator==(const CaughtFailure&) const = default;
};

// The failure as the user reads it: "程序内部错误", where, what, the code.
std::wstring FailureText(const CaughtFailure& failure);
// What an exception says: its text, and a std::system_error's code.
CaughtFailure DescribeFailure(std::wstring_view where, const std::exception_ptr& failure);

class FailureReporter {
public:
    virtual ~FailureReporter() = default;
    // Called on the thread that caught the failure, which may be inside an
    // asynchronous procedure call, a paint or a tick, or not the window's
    // thread at all: it must neither block for long nor show anything modal.
    virtual void Report(const CaughtFailure& failure) noexcept = 0;
};

// Sends every later failure to `reporter` (null: none) and returns the one
// installed before. The reporter must outlive its installation.
FailureReporter* InstallFailureReporter(FailureReporter* reporter) noexcept;

// Installs a reporter for one scope and puts the one before back.
class InstalledFailureReporter {
public:
    explicit InstalledFailureReporter(FailureReporter& reporter) noexcept
        : previous_(InstallFailureReporter(&reporter)) {}
    ~InstalledFailureReporter() { InstallFailureReporter(previous_); }
    InstalledFailureReporter(const InstalledFailureReporter&) = delete;
    InstalledFailureReporter& operator=(const InstalledFailureReporter&) = delete;

private:
    FailureReporter* previous_;
};

// Inside a catch block: says the exception being handled, caught at `where`.
void ReportCaughtFailure(std::wstring_view where) noexcept;
// Says a failure caught earlier (one kept to be passed on, for instance).
void ReportFailure(std::wstring_view where, const std::exception_ptr& failure) noexcept;

// True once any failure was reported in this process (the command-line
// mode then exits with 1).
bool AnyFailureCaught() noexcept;
// The failures reported while no reporter was installed, oldest first (the
// latest few only).
std::vector<CaughtFailure> FailuresKept();
// Forgets the failures kept and that any was caught (a test's fresh start).
void ForgetCaughtFailures();

}  // namespace varnicle
