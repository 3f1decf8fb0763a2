#include "service/NTServiceControl.h"
#include "service/RowReader.h"
#include "service/Shares.h"

#include <algorithm>
#include <stdexcept>

namespace varnicle {
namespace {

// A user who is no administrator is refused the right on most rows: a few
// refusals end the asking. To an administrator, the refusals are services'
// own (more than a few on Windows) and never end it.
constexpr int kRefusalsBeforeNotAsking = 8;

}  // namespace

NTServiceControl::KeptServices::KeptServices(NTServiceControl& services, bool administrator)
    : services_(services), previous_(nullptr), manager_(services.api_, nullptr), administrator_(administrator) {
    {
        const std::unique_lock lock(services_.state_);
        // Handles kept now would be the changes' under way.
        if (services_.changesRunning_ > 0) throw std::logic_error("正在更改启动类型, 此时不能另行保留服务句柄");
        previous_ = services_.kept_;
        services_.kept_ = this;
    }
    manager_ = ScHandle(services_.api_, services_.api_.OpenSCManager(GENERIC_READ));
}

NTServiceControl::KeptServices::~KeptServices() {
    const std::unique_lock lock(services_.state_);
    if (services_.kept_ == this) services_.kept_ = previous_;
}

void NTServiceControl::KeptServices::Close() {
    std::vector<ScHandle> handles;
    {
        // Commands under way finish with their handles first.
        const std::unique_lock state(services_.state_);
        const std::lock_guard lock(mutex_);
        if (services_.kept_ == this) services_.kept_ = previous_;
        handles.reserve(kept_.size());
        for (auto& [name, handle] : kept_) handles.push_back(std::move(handle));
        kept_.clear();
    }
    const size_t shares = std::min(kRowReaders, handles.size());
    RunShares(shares, [&](size_t share) {
        for (size_t i = share; i < handles.size(); i += shares) handles[i].reset();
    });
}

ScHandle NTServiceControl::KeptServices::Open(RowReader& reader, const std::wstring& name, bool& changeable) {
    changeable = false;
    if (administrator_ || refusals_ < kRefusalsBeforeNotAsking) {
        ScHandle service = reader.Open(name, SERVICE_CHANGE_CONFIG);
        if (service) {
            changeable = true;
            return service;
        }
        // Anything but the right refused (no such service) is the row's
        // own answer, as the usual open would give it.
        if (services_.api_.LastError() != ERROR_ACCESS_DENIED) return service;
        ++refusals_;
    }
    return reader.Open(name);
}

std::int32_t NTServiceControl::KeptServices::OpenForChange(const std::wstring& name) {
    if (Find(name)) return 0;
    ScmApi& api = services_.api_;
    {
        const std::shared_lock state(services_.state_);
        if (services_.changesRunning_ > 0) throw std::logic_error("正在更改启动类型, 此时不能另行保留服务句柄");
    }
    // Through the keeper's own manager handle, which outlives what it keeps;
    // without one, the answer alone, the handle closed before its manager.
    ScHandle own(api, manager_ ? nullptr : api.OpenSCManager(SC_MANAGER_CONNECT));
    const SC_HANDLE manager = manager_ ? manager_.get() : own.get();
    if (!manager) return static_cast<std::int32_t>(api.LastError());
    ScHandle service(api, api.OpenService(manager, name.c_str(), SERVICE_CHANGE_CONFIG));
    if (!service) return static_cast<std::int32_t>(api.LastError());
    if (manager_) Keep(name, std::move(service));
    return 0;
}

void NTServiceControl::KeptServices::Keep(const std::wstring& name, ScHandle service) {
    const std::lock_guard lock(mutex_);
    kept_.insert_or_assign(name, std::move(service));
}

SC_HANDLE NTServiceControl::KeptServices::Find(const std::wstring& name) {
    const std::lock_guard lock(mutex_);
    const auto found = kept_.find(name);
    return found == kept_.end() ? nullptr : found->second.get();
}

}  // namespace varnicle
