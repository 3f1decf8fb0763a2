#include "service/RowReader.h"

#include "service/NTServiceControl.h"

namespace varnicle {
namespace {

// Enough for all but unusual configurations, so most rows need one query.
constexpr DWORD kInitialConfigBytes = 8192;

std::int32_t Code(DWORD value) { return static_cast<std::int32_t>(value); }

}  // namespace

SvcConfig ConfigFromRecord(const QUERY_SERVICE_CONFIGW& record) {
    SvcConfig config;
    config.StartName = PtrToStr(record.lpServiceStartName);
    config.DisplayName = PtrToStr(record.lpDisplayName);
    config.Dependencies = PtrToStr(record.lpDependencies);
    config.ErrorControl = std::to_wstring(Code(record.dwErrorControl));
    config.TagId = std::to_wstring(Code(record.dwTagId));
    config.LoadOrderGroup = PtrToStr(record.lpLoadOrderGroup);
    config.BinaryPath = PtrToStr(record.lpBinaryPathName);
    config.StartType = std::to_wstring(Code(record.dwStartType));
    config.ServiceType = std::to_wstring(Code(record.dwServiceType));
    return config;
}

RowReader::RowReader(ScmApi& api, SC_HANDLE manager, LevelsAnswered& levels)
    : api_(api), manager_(manager), levels_(levels) {
    GrowTo(kInitialConfigBytes);
}

void RowReader::GrowTo(DWORD bytes) {
    constexpr size_t kRecord = sizeof(QUERY_SERVICE_CONFIGW);
    buffer_.resize((bytes + kRecord - 1) / kRecord);
}

ScHandle RowReader::Open(const std::wstring& name, DWORD more) {
    return ScHandle(api_, api_.OpenService(manager_, name.c_str(), SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | more));
}

SvcConfig RowReader::Config(SC_HANDLE service) {
    // A second try only when the manager asked for more room; the
    // configuration may still have grown in between, which is reported as
    // the failure it is rather than read from a buffer never filled.
    for (int attempt = 0;; ++attempt) {
        DWORD needed = 0;
        if (api_.QueryServiceConfig(service, buffer_.data(), static_cast<DWORD>(BufferBytes()), &needed))
            return ConfigFromRecord(buffer_.front());
        const DWORD error = api_.LastError();
        if (attempt > 0 || error != ERROR_INSUFFICIENT_BUFFER || needed <= BufferBytes()) {
            SvcConfig failed;
            failed.ResultCode = Code(error);
            return failed;
        }
        GrowTo(needed);
    }
}

StartMarks RowReader::Marks(SC_HANDLE service, const SvcConfig& config, std::optional<bool>* delay) {
    return ReadStartMarks(api_, service, config, levels_, triggers_, delay);
}

std::int32_t RowReader::State(SC_HANDLE service) {
    SERVICE_STATUS status{};
    if (!api_.QueryServiceStatus(service, &status)) return 0;
    return Code(status.dwCurrentState);
}

}  // namespace varnicle
