#pragma once
// Follows the state of a few services (the rows a window shows) through the
// manager's notifications; it knows nothing of windows. Each followed service
// has one open handle and one notification request, asked again after every
// notice. Notices are asynchronous procedure calls to the thread that called
// Follow: they run, and the listener with them, only while that thread waits
// alertably (its message loop).
#include "service/ScHandle.h"
#include "service/ScmApi.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace varnicle {

class StatusWatch {
public:
    // A service's name and its state (SERVICE_RUNNING, ...): once when it
    // starts being followed (its state then), again on every change; 0 once it
    // is being deleted or is gone, after which it is no longer followed.
    using Listener = std::function<void(const std::wstring& name, std::int32_t state)>;

    StatusWatch(ScmApi& api, Listener listener);
    // Cancels every request; no listener call follows.
    ~StatusWatch();
    StatusWatch(const StatusWatch&) = delete;
    StatusWatch& operator=(const StatusWatch&) = delete;

    // Follows exactly these services: a name followed already keeps its
    // request, the others' requests are cancelled, new names are asked for.
    // A service whose handle or request the manager refuses is left out.
    void Follow(const std::vector<std::wstring>& names);
    // Services with a request outstanding.
    size_t Count() const noexcept { return followed_.size(); }

private:
    struct Registration;
    using Report = std::pair<std::wstring, std::int32_t>;

    static void CALLBACK Notified(void* block) noexcept;
    void OnNotice(Registration& registration);
    // Opens the service, reads its state and asks for the next change; the
    // state (0: the service is gone) goes to `reports`.
    void Start(const std::wstring& name, std::vector<Report>& reports);
    // Asks for a notice of any state but the one last seen, and of deletion.
    DWORD Request(Registration& registration);
    void Drop(const std::wstring& name);
    void Tell(const std::vector<Report>& reports) const;

    ScmApi& api_;
    Listener listener_;
    ScHandle manager_;  // open while anything is followed
    std::map<std::wstring, std::unique_ptr<Registration>> followed_;
};

}  // namespace varnicle
