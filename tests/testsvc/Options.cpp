/*
 * Turns the service's argument strings into one Options record, starting from the defaults. Each
 * argument is tried against a table of delay prefixes, then against the two remaining options, and
 * digits go through one strict parser. The first malformed value ends the parse without a record;
 * a repeated option overwrites the earlier one.
 */
#include "Options.h"

#include <string_view>

namespace varnicle::testsvc {

const char kUsage[] =
    "varnicle_testsvc: a Windows service for Varnicle's tests; the service control\n"
    "manager starts it. Options, written into the service's binary path:\n"
    "  --start-delay=MS     report START_PENDING this long before RUNNING\n"
    "  --stop-delay=MS      report STOP_PENDING this long before STOPPED\n"
    "  --pause-delay=MS     report PAUSE_PENDING this long before PAUSED\n"
    "  --continue-delay=MS  report CONTINUE_PENDING this long before RUNNING\n"
    "  --no-pause           do not accept pause and continue\n"
    "  --exit-after=MS      stop by itself this long after running\n"
    "Other arguments are ignored.\n";

namespace {

// Takes digits only, so "", "-5" and "5s" all give nullopt; "250" builds up as 2, 25, 250.
std::optional<DWORD> ParseMs(std::wstring_view text) {
    if (text.empty() || text.size() > 9) return std::nullopt;  // 9 digits stay below 2^32
    DWORD value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + static_cast<DWORD>(c - L'0');
    }
    return value;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::wstring>& args) {
    struct DelayOption {
        std::wstring_view prefix;
        // A pointer to member lets one loop fill whichever field belongs to the matched prefix.
        DWORD Options::*field;
    };
    static constexpr DelayOption kDelays[] = {
        {L"--start-delay=", &Options::startDelayMs},
        {L"--stop-delay=", &Options::stopDelayMs},
        {L"--pause-delay=", &Options::pauseDelayMs},
        {L"--continue-delay=", &Options::continueDelayMs},
    };
    constexpr std::wstring_view kExitAfter = L"--exit-after=";

    Options options;
    for (const std::wstring& arg : args) {
        const std::wstring_view a = arg;
        bool known = false;
        for (const DelayOption& d : kDelays) {
            // The prefix includes "=", so a bare "--stop-delay" is skipped as unknown; substr
            // clamps, so shorter arguments compare safely.
            if (a.substr(0, d.prefix.size()) != d.prefix) continue;
            const auto ms = ParseMs(a.substr(d.prefix.size()));
            if (!ms) return std::nullopt;
            options.*d.field = *ms;
            known = true;
        }
        if (known) continue;
        if (a == L"--no-pause") {
            options.acceptPause = false;
        } else if (a.substr(0, kExitAfter.size()) == kExitAfter) {
            // An empty optional also means the option was not given, so a failed parse must return
            // here; "--exit-after=0" stores a real 0.
            options.exitAfterMs = ParseMs(a.substr(kExitAfter.size()));
            if (!options.exitAfterMs) return std::nullopt;
        }
    }
    return options;
}

}  // namespace varnicle::testsvc
