#pragma once
// Runs one step of a sequence whose failing steps are skipped: a failure
// ends the step, never the sequence, and never leaves a window procedure.
// The failure is said (platform/FailureReport.h), naming the step's place
// in the source unless the caller names the step.
#include "platform/FailureReport.h"

#include <exception>
#include <source_location>
#include <string>
#include <string_view>

namespace varnicle {

// "跳过的步骤 (Form2.cpp 第 117 行)": where a step without a name of its own is.
std::wstring SkippedStepName(const std::source_location& where);

template <class Step>
bool SkipOnFailure(Step&& step, const std::source_location where = std::source_location::current()) noexcept {
    try {
        step();
        return true;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        try {
            ReportFailure(SkippedStepName(where), failure);
        } catch (...) {
            ReportFailure(L"跳过的步骤", failure);  // no memory for the step's name
        }
        return false;
    }
}

template <class Step>
bool SkipOnFailure(std::wstring_view name, Step&& step) noexcept {
    try {
        step();
        return true;
    } catch (...) {
        ReportCaughtFailure(name);
        return false;
    }
}

}  // namespace varnicle
