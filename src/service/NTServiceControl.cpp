#include "service/NTServiceControl.h"

#include "platform/SystemErrors.h"
#include "service/RowReader.h"
#include "service/ScHandle.h"
#include "service/Shares.h"
#include "service/StartMarksReader.h"
#include "service/SvcCodes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace varnicle {

bool IsWinNT() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
#ifdef _MSC_VER
#pragma warning(suppress : 4996)  // deprecated, but it is the question asked
#endif
    GetVersionExW(&info);
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

std::wstring PtrToStr(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }

namespace {

// EnumServicesStatusEx's documented limit of its buffer.
constexpr DWORD kLargestEnumBuffer = 256 * 1024;

// The platform's codes travel as 32-bit signed values.
std::int32_t Code(DWORD error) { return static_cast<std::int32_t>(error); }

// A code of a configuration as the record keeps it (the texts are the
// manager's unsigned numbers in decimal).
std::int32_t CodeOfText(const std::wstring& text) {
    try {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::stoul(text)));
    } catch (const std::exception&) {
        return -1;
    }
}

}  // namespace

std::int32_t NTServiceControl::QueryConfigRecord(const std::wstring& name,
                                                std::vector<QUERY_SERVICE_CONFIGW>& buffer, StartMarks* marks,
                                                LevelsAnswered* levels, std::optional<bool>* delay) {
    ScHandle manager(api_, api_.OpenSCManager(SC_MANAGER_CONNECT));
    if (!manager) return Code(api_.LastError());
    ScHandle service(api_, api_.OpenService(manager.get(), name.c_str(), SERVICE_QUERY_CONFIG));
    if (!service) return Code(api_.LastError());
    DWORD needed = 0;
    // A sizing query cannot succeed; report it as the odd answer it is.
    if (api_.QueryServiceConfig(service.get(), nullptr, 0, &needed)) return ERROR_INVALID_DATA;
    if (const DWORD error = api_.LastError(); error != ERROR_INSUFFICIENT_BUFFER) return Code(error);
    // Whole units of the record's fixed part, one more than needed, rounded
    // half to even: always room beyond the bytes needed.
    const double units = std::nearbyint(static_cast<double>(needed) / sizeof(QUERY_SERVICE_CONFIGW) + 1.0);
    buffer.assign(static_cast<size_t>(units), QUERY_SERVICE_CONFIGW{});
    const auto size = static_cast<DWORD>(buffer.size() * sizeof(QUERY_SERVICE_CONFIGW));
    // The configuration may have grown since the sizing query: report the
    // failure rather than read a buffer that was never filled.
    if (!api_.QueryServiceConfig(service.get(), buffer.data(), size, &needed)) return Code(api_.LastError());
    if (marks && levels) {
        std::vector<BYTE> triggers;
        *marks = ReadStartMarks(api_, service.get(), ConfigFromRecord(buffer.front()), *levels, triggers, delay);
    }
    return 0;
}

SvcConfig NTServiceControl::GetSvcConfig(const std::wstring& name) {
    LevelsAnswered levels;
    return ConfigWithMarks(name, levels);
}

SvcConfig NTServiceControl::ConfigWithMarks(const std::wstring& name, LevelsAnswered& levels,
                                            std::optional<bool>* delay) {
    std::vector<QUERY_SERVICE_CONFIGW> buffer;
    StartMarks marks;
    if (const std::int32_t code = QueryConfigRecord(name, buffer, &marks, &levels, delay); code != 0) {
        SvcConfig config;
        config.ResultCode = code;
        return config;
    }
    SvcConfig config = ConfigFromRecord(buffer.front());
    config.Marks = marks;
    return config;
}

std::vector<Dependent> NTServiceControl::ActiveDependents(const std::wstring& name) {
    return DependentsIn(name, SERVICE_ACTIVE);
}

std::vector<Dependent> NTServiceControl::DependentsIn(const std::wstring& name, DWORD state) {
    ScHandle manager(api_, api_.OpenSCManager(SC_MANAGER_CONNECT));
    if (!manager) return {};
    ScHandle service(api_, api_.OpenService(manager.get(), name.c_str(), SERVICE_ENUMERATE_DEPENDENTS));
    if (!service) return {};
    // The first request only sizes. A service that came to need this one
    // since makes the next request too small as well: it is sized again,
    // a few times, rather than taken for a list of none.
    constexpr int kRequests = 5;
    constexpr size_t kEntry = sizeof(ENUM_SERVICE_STATUSW);
    std::vector<ENUM_SERVICE_STATUSW> buffer;
    DWORD count = 0;
    for (int request = 1;; ++request) {
        DWORD needed = 0;
        count = 0;
        const auto size = static_cast<DWORD>(buffer.size() * kEntry);
        if (api_.EnumDependentServices(service.get(), state, buffer.empty() ? nullptr : buffer.data(), size, &needed,
                                       &count))
            break;
        if (api_.LastError() != ERROR_MORE_DATA || request == kRequests || needed <= size) return {};
        buffer.assign((needed + kEntry - 1) / kEntry, ENUM_SERVICE_STATUSW{});
    }
    std::vector<Dependent> dependents;
    for (DWORD i = 0; i < count && i < buffer.size(); ++i)
        dependents.push_back({PtrToStr(buffer[i].lpServiceName), PtrToStr(buffer[i].lpDisplayName)});
    return dependents;
}

std::vector<DependencyIssue> NTServiceControl::FailedDependencies(const std::wstring& name) {
    std::vector<QUERY_SERVICE_CONFIGW> buffer;
    if (QueryConfigRecord(name, buffer) != 0 || !buffer.front().lpDependencies) return {};
    // The list is a run of texts, each ended by a zero, the last by two.
    std::vector<std::wstring> dependencies;
    for (const wchar_t* at = buffer.front().lpDependencies; *at; at += dependencies.back().size() + 1)
        dependencies.emplace_back(at);
    std::vector<DependencyIssue> issues;
    for (const std::wstring& dependency : dependencies) {
        if (dependency.front() == SC_GROUP_IDENTIFIERW) continue;  // a load-order group, not a service
        const SvcConfig config = GetSvcConfig(dependency);
        if (config.ResultCode == ERROR_SERVICE_DOES_NOT_EXIST)
            issues.push_back({dependency, ERROR_SERVICE_DOES_NOT_EXIST});
        else if (config.ResultCode == 0 && config.StartType == std::to_wstring(SERVICE_DISABLED))
            issues.push_back({dependency, ERROR_SERVICE_DISABLED});
    }
    return issues;
}

std::int32_t NTServiceControl::GetSvcState(const std::wstring& name) { return GetSvcStatus(name).state; }

NTServiceControl::SvcStatus NTServiceControl::GetSvcStatus(const std::wstring& name) {
    ScHandle manager(api_, api_.OpenSCManager(SC_MANAGER_CONNECT));
    if (!manager) return {};
    ScHandle service(api_, api_.OpenService(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
    if (!service) return {};
    SERVICE_STATUS status{};
    if (!api_.QueryServiceStatus(service.get(), &status)) return {};
    return {Code(status.dwCurrentState), Code(status.dwControlsAccepted), status.dwCheckPoint, status.dwWaitHint};
}

std::wstring FillFailureText(const FillFailure& failure) {
    return L"API 读取失败 " + failure.step + L"\r\n" + SystemErrorWithCode(failure.code);
}

FillResult NTServiceControl::FillSvcLists(ServiceRecordSink& sink, std::int32_t RequiredType,
                                          std::int32_t TypeMask, std::int32_t StateMask, FillWait* wait) {
    KeptServices* keep = nullptr;
    {
        const std::shared_lock lock(state_);
        if (changesRunning_ > 0) throw std::logic_error("正在更改启动类型, 此时不能读取服务");
        // A keeper's services are read through its own manager handle,
        // which outlives the service handles it keeps.
        keep = kept_ && kept_->manager_ ? kept_ : nullptr;
    }
    ScHandle own(api_, keep ? nullptr : api_.OpenSCManager(GENERIC_READ));
    const SC_HANDLE manager = keep ? keep->manager_.get() : own.get();
    if (!manager) return {FillFailure{L"打开管理失败", Code(api_.LastError())}};
    LevelsAnswered levels;  // learnt once for the whole fill
    DWORD resume = 0;
    std::atomic<size_t> read = 0;  // over every pass
    // Per-user services (templates and their instances) are asked for by
    // their own bits wherever Win32 services are: a manager that knows them
    // may list them only then. One that does not refuses the mask (87).
    constexpr DWORD kUserServiceBits = 0x40 | 0x80;
    DWORD typeMask = static_cast<DWORD>(TypeMask);
    if ((typeMask & SERVICE_WIN32) != 0 && !userServiceBitsRefused_) typeMask |= kUserServiceBits;
    // Windows fills a buffer of the largest size it takes in part and goes
    // on from the resume position; a manager that fills all or nothing (as
    // Wine's) is then given the whole size it asked for.
    bool capped = true;
    for (;;) {
        DWORD needed = 0;
        DWORD returned = 0;
        const BOOL sized = api_.EnumServicesStatusEx(manager, typeMask, static_cast<DWORD>(StateMask), nullptr, 0,
                                                     &needed, &returned, &resume);
        if (sized) return {};  // nothing (more) matches
        const DWORD sizing = api_.LastError();
        if (sizing == ERROR_INVALID_PARAMETER && typeMask != static_cast<DWORD>(TypeMask)) {
            userServiceBitsRefused_ = true;
            typeMask = static_cast<DWORD>(TypeMask);
            continue;
        }
        if (sizing != ERROR_MORE_DATA && sizing != ERROR_INSUFFICIENT_BUFFER)
            return {FillFailure{L"枚举服务失败", Code(sizing)}};
        // The bytes asked for, up to the largest buffer the call takes (the
        // rest comes in further passes from the resume position), in
        // entries so that they are aligned.
        constexpr size_t kEntry = sizeof(ENUM_SERVICE_STATUS_PROCESSW);
        const DWORD size = capped ? std::min(needed, kLargestEnumBuffer) : needed;
        std::vector<ENUM_SERVICE_STATUS_PROCESSW> buffer((size + kEntry - 1) / kEntry);
        bool moreToCome = false;
        returned = 0;
        if (!api_.EnumServicesStatusEx(manager, typeMask, static_cast<DWORD>(StateMask),
                                       reinterpret_cast<BYTE*>(buffer.data()), size, &needed, &returned,
                                       &resume)) {
            if (const DWORD error = api_.LastError(); error != ERROR_MORE_DATA)
                return {FillFailure{L"枚举服务失败", Code(error)}};
            moreToCome = true;  // more than the buffer takes, or services added since the sizing
        }
        if (returned == 0) {
            if (!moreToCome || !capped || size >= needed) return {};
            capped = false;
            continue;
        }
        if (!AddRecords(sink, buffer.data(), std::min<size_t>(returned, buffer.size()), RequiredType, manager,
                        levels, keep, wait, read))
            return {.failure = std::nullopt, .stopped = true};
        if (!moreToCome) return {};
    }
}

bool NTServiceControl::AddRecords(ServiceRecordSink& sink, const ENUM_SERVICE_STATUS_PROCESSW* entries,
                                  size_t count, std::int32_t RequiredType, SC_HANDLE manager,
                                  LevelsAnswered& levels, KeptServices* keep, FillWait* wait,
                                  std::atomic<size_t>& read) {
    // Each service costs round trips to the manager, which answers several
    // calls at once: a few threads wait for them side by side, each with a
    // reader of its own, the calling thread one of them unless it waits as
    // `wait` says. Only once all are done do the records reach the sink,
    // here and in order, so the window's thread never shows a part of the
    // table; it serves no messages meanwhile, or waits as `wait` says.
    // Strided shares keep the threads' loads even when the slow services
    // (the refused, the separate queries) lie together.
    // A wait that ends the reading early has the readers stop after their
    // row; every reader has ended (and uses nothing of this frame any more)
    // before the fill returns.
    std::vector<std::optional<ServiceRecord>> records(count);
    const size_t shares = std::min(kRowReaders, count);
    std::atomic<bool> stop = false;
    const auto readShare = [&](size_t share) {
        RowReader reader(api_, manager, levels);
        for (size_t i = share; i < count && !stop.load(std::memory_order_relaxed); i += shares) {
            records[i] = RecordOf(entries[i], RequiredType, reader, keep);
            read.fetch_add(1, std::memory_order_relaxed);
        }
    };
    if (wait)
        RunSharesBeside(shares, readShare, [&](HANDLE done) {
            if (wait->Until(done, read)) return;
            stop = true;
            WaitForSingleObject(done, INFINITE);
        });
    else
        RunShares(shares, readShare);
    if (stop) return false;
    for (const std::optional<ServiceRecord>& record : records)
        if (record) sink.Add(*record);
    return true;
}

std::optional<ServiceRecord> NTServiceControl::RecordOf(const ENUM_SERVICE_STATUS_PROCESSW& entry,
                                                        std::int32_t RequiredType, RowReader& reader,
                                                        KeptServices* keep) {
    const std::wstring name = PtrToStr(entry.lpServiceName);
    if (name == L"UNKNOWN") return std::nullopt;
    // One handle for both questions. Where the manager grants only one of
    // the rights, or no longer knows the service, the separate queries give
    // the record exactly what they always gave it.
    bool changeable = false;
    ScHandle service = keep ? keep->Open(reader, name, changeable) : reader.Open(name);
    // What the fill learnt of the optional levels serves the separate query too.
    ServiceRecord record;
    record.name = name;
    SvcConfig config =
        service ? reader.Config(service.get()) : ConfigWithMarks(name, reader.Levels(), &record.delayed);
    if (config.ResultCode == 0) {
        if (RequiredType != 0 && config.ServiceType != std::to_wstring(RequiredType)) return std::nullopt;
        if (service) config.Marks = reader.Marks(service.get(), config, &record.delayed);
        record.configReadable = true;
        record.type = CodeOfText(config.ServiceType);
        record.startType = CodeOfText(config.StartType);
        record.errorControl = CodeOfText(config.ErrorControl);
        record.marks = config.Marks;
        record.displayName = config.DisplayName;
        record.path = config.BinaryPath;
    } else {
        // The configuration could not be read (rights, or the service went
        // away): listed with what the enumeration itself gave, its display
        // name included; only the cells it does not give say unknown.
        record.type = Code(entry.ServiceStatusProcess.dwServiceType);
        if (RequiredType != 0 && record.type != RequiredType) return std::nullopt;
        record.configError = config.ResultCode;
        record.displayName = PtrToStr(entry.lpDisplayName);
        record.delayed.reset();
    }
    // The enumeration read every state in one instant, a moment ago; the
    // rows in view are followed live from then on. A service refused its
    // configuration (Windows refuses a few even to administrators) keeps
    // that state too; one gone since the enumeration asks for its state as
    // it always did, and is told it is gone.
    if (config.ResultCode != ERROR_SERVICE_DOES_NOT_EXIST)
        record.state = Code(entry.ServiceStatusProcess.dwCurrentState);
    else
        record.state = service ? reader.State(service.get()) : GetSvcState(name);
    if (changeable && config.ResultCode == 0) keep->Keep(name, std::move(service));
    return record;
}

}  // namespace varnicle
