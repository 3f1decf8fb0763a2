#pragma once
// A failure reporter for one test: installed while it lives, it keeps every
// failure a guard says (from any thread), and the test starts with none
// caught in the process.
#include "platform/FailureReport.h"

#include <mutex>
#include <vector>

namespace varnicle::test {

class RecordingFailureReporter final : public FailureReporter {
public:
    RecordingFailureReporter() : installed_((ForgetCaughtFailures(), *this)) {}

    void Report(const CaughtFailure& failure) noexcept override {
        const std::scoped_lock lock(mutex_);
        failures_.push_back(failure);
    }
    std::vector<CaughtFailure> Failures() const {
        const std::scoped_lock lock(mutex_);
        return failures_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<CaughtFailure> failures_;
    InstalledFailureReporter installed_;  // last: uninstalled before the rest goes
};

}  // namespace varnicle::test
