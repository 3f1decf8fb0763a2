#pragma once
// Reads the marks of a start (delayed, trigger) from the optional levels
// of a service's configuration, asking only where a mark can apply: the
// delay of an automatic start, the triggers of a service that starts
// automatically or on demand. A manager that does not know a level
// (Wine, old Windows: ERROR_INVALID_LEVEL) is asked it once per
// LevelsAnswered, not once a service.
#include "service/ScmApi.h"
#include "service/SvcConfig.h"

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace varnicle {

// What one run of reads (a fill of the table, one configuration) has
// learnt of the levels the manager answers. Shared by the run's threads:
// while a level's first answer is out, other askers of that level wait
// for it, so a manager that does not know the level is asked it once.
class LevelsAnswered {
public:
    // Calls `ask` (which returns the query's error code, 0 on success)
    // unless the level is known to be unanswered; then ERROR_INVALID_LEVEL.
    template <class Ask>
    DWORD Query(size_t level, const Ask& ask) {
        Level& l = levels_.at(level);
        if (l.state.load() == kUnanswered) return ERROR_INVALID_LEVEL;
        if (l.state.load() == kAnswered) return ask();
        const std::lock_guard first(l.firstAnswer);
        switch (l.state.load()) {
            case kUnanswered: return ERROR_INVALID_LEVEL;
            case kAnswered: return ask();
            default: break;
        }
        const DWORD error = ask();
        l.state = error == ERROR_INVALID_LEVEL ? kUnanswered : kAnswered;
        return error;
    }

    static constexpr size_t kDelay = 0;
    static constexpr size_t kTriggers = 1;

private:
    static constexpr int kUnknown = 0;
    static constexpr int kAnswered = 1;
    static constexpr int kUnanswered = 2;
    struct Level {
        std::atomic<int> state{kUnknown};
        std::mutex firstAnswer;
    };
    std::array<Level, 2> levels_;
};

// The marks of a service (a handle with SERVICE_QUERY_CONFIG) whose
// configuration `config` has just been read; `buffer` is reused between
// calls and grows when the triggers need more. A level that cannot be read
// (refused, no such level) gives no mark. `delay`, when given, learns the
// delay of an automatic start where the manager answered for it.
StartMarks ReadStartMarks(ScmApi& api, SC_HANDLE service, const SvcConfig& config, LevelsAnswered& levels,
                          std::vector<BYTE>& buffer, std::optional<bool>* delay = nullptr);

}  // namespace varnicle
