#include "service/NTServiceControl.h"
#include "service/RowReader.h"
#include "service/Shares.h"

#include <algorithm>
#include <stdexcept>

namespace varnicle {
namespace {

// A user without the right is refused it on every row: a few refusals end
// the asking. Elevated, the refusals are services' own (more than a few on
// Windows) and never end it.
constexpr int kRefusalsBeforeNotAsking = 8;

}  // namespace

NTServiceControl::KeptServices::KeptServices(NTServiceControl& services, bool elevated)
    : services_(services), previous_(nullptr), manager_(services.api_, nullptr), elevated_(elevated) {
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
    if (elevated_ || refusals_ < kRefusalsBeforeNotAsking) {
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
