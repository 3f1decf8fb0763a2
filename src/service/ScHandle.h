#pragma once
// A manager or service handle that closes itself through the port it came
// from. Declare the manager handle before the service handle so that the
// service is closed first.
#include "platform/Handles.h"
#include "service/ScmApi.h"

namespace varnicle {

struct ScHandleCloser {
    ScmApi* api = nullptr;
    void operator()(SC_HANDLE handle) const noexcept { api->CloseServiceHandle(handle); }
};

class ScHandle : public PortHandle<SC_HANDLE, ScHandleCloser> {
    using Base = PortHandle<SC_HANDLE, ScHandleCloser>;

public:
    ScHandle(ScmApi& api, SC_HANDLE handle) : Base(handle, ScHandleCloser{&api}) {}
};

}  // namespace varnicle
