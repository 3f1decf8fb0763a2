#pragma once
// A manager or service handle that closes itself through the port it came
// from. Declare the manager handle before the service handle so that the
// service is closed first.
#include "service/ScmApi.h"

#include <utility>

namespace varnicle {

class ScHandle {
public:
    ScHandle(ScmApi& api, SC_HANDLE handle) : api_(&api), handle_(handle) {}
    ScHandle(const ScHandle&) = delete;
    ScHandle& operator=(const ScHandle&) = delete;
    ScHandle(ScHandle&& other) noexcept
        : api_(other.api_), handle_(std::exchange(other.handle_, nullptr)) {}
    ScHandle& operator=(ScHandle&& other) noexcept {
        if (this != &other) {
            Close();
            api_ = other.api_;
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    ~ScHandle() { Close(); }

    SC_HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

    void Close() {
        if (handle_) api_->CloseServiceHandle(std::exchange(handle_, nullptr));
    }

private:
    ScmApi* api_;
    SC_HANDLE handle_;
};

}  // namespace varnicle
