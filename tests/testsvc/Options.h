#pragma once
// What the test service does, read from its command line. The manager
// starts services without arguments, so the options live in the binary path.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace varnicle::testsvc {

struct Options {
    DWORD startDelayMs = 0;
    DWORD stopDelayMs = 0;
    DWORD pauseDelayMs = 0;
    DWORD continueDelayMs = 0;
    bool acceptPause = true;
    std::optional<DWORD> exitAfterMs;  // stop by itself this long after running
};

// Unknown arguments are skipped (tests pad the path with them); a known
// option with a malformed value gives nullopt.
std::optional<Options> ParseOptions(const std::vector<std::wstring>& args);

extern const char kUsage[];

}  // namespace varnicle::testsvc
