#pragma once
// Runs one step of a sequence whose failing steps are skipped: a failure
// ends the step, never the sequence, and never leaves a window procedure.
#include <exception>

namespace varnicle {

template <class Step>
bool SkipOnFailure(Step&& step) noexcept {
    try {
        step();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace varnicle
