#pragma once
// What one row of the table needs from the manager, asked through the
// enumeration's own manager handle: each service is opened once for both
// its configuration and its status, and its configuration is read into one
// buffer that serves every row the reader reads and grows only when a
// service needs more. A manager handle costs a round trip of its own; so
// does every query made to size a buffer. A reader serves one thread at a
// time; readers on several threads may share the manager handle.
#include "service/ScHandle.h"
#include "service/ScmApi.h"
#include "service/StartMarksReader.h"
#include "service/SvcConfig.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnicle {

// The texts of a configuration record as the manager hands it over.
SvcConfig ConfigFromRecord(const QUERY_SERVICE_CONFIGW& record);

class RowReader {
public:
    // `manager` stays owned by the caller and must outlive the reader's use;
    // so must `levels`, which the readers of one fill share.
    RowReader(ScmApi& api, SC_HANDLE manager, LevelsAnswered& levels);

    // The service opened for its configuration and its status at once (and
    // for the `more` rights asked); a null handle when the manager refuses
    // that (rights, or no such service).
    ScHandle Open(const std::wstring& name, DWORD more = 0);
    // The configuration; on failure only ResultCode is set.
    SvcConfig Config(SC_HANDLE service);
    // The marks of a start whose configuration was read (none otherwise);
    // `delay` learns the delay of an automatic start where the manager answers it.
    StartMarks Marks(SC_HANDLE service, const SvcConfig& config, std::optional<bool>* delay = nullptr);
    // What the readers of this fill have learnt of the optional levels.
    LevelsAnswered& Levels() const noexcept { return levels_; }
    // The current state code, 0 when it cannot be read.
    std::int32_t State(SC_HANDLE service);

    // Bytes of the reused configuration buffer.
    size_t BufferBytes() const { return buffer_.size() * sizeof(QUERY_SERVICE_CONFIGW); }

private:
    void GrowTo(DWORD bytes);

    ScmApi& api_;
    SC_HANDLE manager_;
    std::vector<QUERY_SERVICE_CONFIGW> buffer_;  // whole records keep the texts aligned
    LevelsAnswered& levels_;
    std::vector<BYTE> triggers_;  // reused for every row's triggers
};

}  // namespace varnicle
