#pragma once
// Timing helpers shared by the benchmarks.
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace varnicle::bench {

// The middle value of a series of measurements (the upper one of an even count).
inline double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// How long `run` took, in the unit of Period (milliseconds unless told).
template <typename Period = std::milli>
double TimeOf(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, Period>(std::chrono::steady_clock::now() - start).count();
}

inline double TimeMs(const std::function<void()>& run) { return TimeOf<std::milli>(run); }
inline double TimeUs(const std::function<void()>& run) { return TimeOf<std::micro>(run); }

}  // namespace varnicle::bench
