#pragma once
// Follows the state of a few services (the rows a window shows) through the
// manager's notifications; it knows nothing of windows. Each followed service
// has one open handle and one notification request, asked again after every
// notice. Notices are asynchronous procedure calls to the thread that called
// Follow: they run only while that thread waits alertably (its message loop).
// The manager's callback may not call the manager (a call can wait
// alertably and run another callback inside it), so it only queues the
// notice and wakes the thread; Drain, called by that thread outside any
// callback, tells the change and asks again. Drivers give no notices: their
// states are read by Poll.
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
    // Called from inside the manager's callback once a notice is queued: it
    // must not call the manager nor drain, only make the following thread
    // call Drain soon (a window posts itself a message). It must not throw.
    using Wake = std::function<void()>;

    // ERROR_SERVICE_NOTIFY_CLIENT_LAGGING (missing from MinGW's headers): the
    // manager dropped notices for this client, which must connect again.
    static constexpr DWORD kClientLagging = 1294;

    StatusWatch(ScmApi& api, Listener listener, Wake wake = {});
    // Cancels every request; no listener call follows.
    ~StatusWatch();
    StatusWatch(const StatusWatch&) = delete;
    StatusWatch& operator=(const StatusWatch&) = delete;

    // Follows exactly these services: a name followed already keeps its
    // request, the others' requests are cancelled, new names are asked for.
    // A service whose handle or request the manager refuses is left out.
    void Follow(const std::vector<std::wstring>& names);
    // Takes the notices queued since the last drain: tells each change and
    // asks for the next, lets go of services being deleted, and reconnects
    // (every followed service asked for again, its state read anew) when the
    // manager says this client lags behind. Never from inside a callback.
    void Drain();
    // Reads the state of every followed driver and tells those that changed.
    void Poll();
    // Services followed (by a request or, drivers, by Poll).
    size_t Count() const noexcept { return followed_.size(); }
    // Followed drivers: nothing for Poll to do while there are none.
    size_t Polled() const noexcept;

private:
    struct Registration;
    // What a callback copies out of its block, and whose it was: a request
    // dropped or renewed as another registration meanwhile is told apart by
    // its serial, never reached through the block's pointer.
    struct Notice {
        std::uint64_t serial;
        DWORD status;     // dwNotificationStatus
        DWORD triggered;  // dwNotificationTriggered
        DWORD state;      // ServiceStatus.dwCurrentState
    };
    using Report = std::pair<std::wstring, std::int32_t>;
    enum class Outcome { Followed, Left, Lagging };

    static void CALLBACK Notified(void* block) noexcept;
    // Opens the service, reads its state and, unless it is a driver, asks
    // for the next change; the state (0: the service is gone) goes to
    // `reports`. Lagging: the manager wants a new connection first.
    Outcome Start(const std::wstring& name, std::vector<Report>& reports);
    // Closes the connection and every handle, connects again and starts
    // each of `names`; a service that still lags is left out.
    void Reconnect(const std::vector<std::wstring>& names, std::vector<Report>& reports);
    // Asks for a notice of any state but the one last seen, and of deletion.
    DWORD Request(Registration& registration);
    void Drop(const std::wstring& name);
    // Room for a notice of every request, so that a callback never allocates.
    void ReserveNotices();
    // A listener that fails is said, naming the service; the others are told.
    void Tell(const std::vector<Report>& reports) const;

    ScmApi& api_;
    Listener listener_;
    Wake wake_;
    ScHandle manager_;  // open while anything is followed
    std::map<std::wstring, std::unique_ptr<Registration>> followed_;
    std::vector<Notice> queued_;  // filled by callbacks, emptied by Drain
    std::uint64_t nextSerial_ = 1;
};

}  // namespace varnicle
