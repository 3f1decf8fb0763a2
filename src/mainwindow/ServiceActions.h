#pragma once
// The service actions of the main window: start, stop (the running services
// that depend on it first, when the user agrees), pause, resume, uninstall
// and restart a service, and the polling of its state until it reaches the
// one the command aims at. Every wait follows the service's check point and
// wait hint (service/PendingWait.h). It reaches the window through
// ServiceActionHost. While it waits for services to stop or start it holds
// the window's work slot: no profile run, other command or closing gets in
// between.
#include "mainwindow/WindowWork.h"
#include "platform/Prompter.h"
#include "service/NTServiceControl.h"
#include "service/PendingWait.h"
#include "ui/Timer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varnicle {

class ServiceTable;

// Whether state action `index` (0 start .. 4 uninstall, 5 restart) can
// apply to a service in the state `now` says, as the manager would take it:
// a start only from stopped; a stop unless stopped or on its way between
// stopped and running, and only where the service accepts a stop; a pause
// only from running and a resume only from paused, where the service
// accepts them; a restart from running or paused where it accepts a stop.
// A state that could not be read (0) rules nothing out; an uninstall always
// applies.
bool ActionFits(int index, const NTServiceControl::SvcStatus& now);

class ServiceActionHost {
public:
    virtual HWND Window() const = 0;
    virtual ServiceTable& Table() = 0;
    // Reads the table again and marks the service of `row` (-1: none), or
    // its nearest neighbour when it is gone.
    virtual void Reload(std::int32_t row) = 0;
    virtual void ServeQueue() = 0;
    // The program runs with an administrator's full rights: a refusal for
    // rights is then the service's own.
    virtual bool Elevated() const = 0;

protected:
    ~ServiceActionHost() = default;
};

class ServiceActions {
public:
    // `poller` is the window's 1 s timer (Timer2), whose ticks poll.
    ServiceActions(NTServiceControl& services, Prompter& prompter, ServiceActionHost& host, WindowWork& work,
                   ui::Timer& poller);

    // The user asked for action `index` (0 start, 1 stop, 2 pause, 3 resume,
    // 4 uninstall, 5 restart) on `service`, taken when the user chose it:
    // an empty name says "no row"; an uninstall is asked about first (naming
    // the running services that need it); `indexNow`, when given, reads the
    // action again after that question (the action box may have changed
    // meanwhile).
    void Request(int index, const std::wstring& service, const std::function<int()>& indexNow = {});
    // Sends action State (-1 counts as 0) to the service, reports a refusal,
    // and otherwise shows the outcome: a reload after an uninstall (which
    // stops the service first, waited for), else the state cell now and
    // again once polling finds the aimed state.
    void ChangeSvcState(std::int32_t State, const std::wstring& SvcName);
    // Stops polling (the window is closing).
    void StopPolling() { poller_.SetEnabled(false); }

    // The command whose outcome the timer polls for.
    struct StatePoll {
        std::wstring ActionSvc;          // service of the last accepted command
        std::int32_t ActionRow = 0;      // its row in the state column at the command
        std::int32_t ExpectedState = 0;  // the state the command aims at
        std::int32_t PollCount = 0;      // readings of this run that did not find it
        std::int32_t FirstState = 0;     // the state read just after the command
        std::optional<PendingProgress> Progress;  // how the service keeps its promise
        ULONGLONG NextReading = 0;       // the clock's time of the next reading
    };
    const StatePoll& Poll() const noexcept { return poll_; }

    // The clock and the pause of every wait. By default the tick count and
    // a pause that serves the window's queue and ends when the window is
    // asked to close; a test gives its own clock.
    void SetPacer(WaitPacer& pacer) noexcept { pacer_ = &pacer; }

private:
    // Serves the window's queue while it pauses.
    class QueuePacer final : public WaitPacer {
    public:
        explicit QueuePacer(ServiceActions& actions) : actions_(actions) {}
        ULONGLONG Now() override { return GetTickCount64(); }
        bool Pause(DWORD ms) override;

    private:
        ServiceActions& actions_;
    };

    // Before a stop: asks whether the running services that need this one
    // may stop too, and stops them, the deepest first. False when the user
    // said No, a dependent refused (reported) or the window is closing: the
    // service is not stopped.
    bool StopDependentsFirst(const std::wstring& service);
    // Stops the service's running dependents (asked first), the service, and
    // starts it and then the dependents it stopped again, in start order,
    // each waited for; what did not go as asked is said in one box.
    void Restart(const std::wstring& service);
    // Starts again, in start order (the reverse of `stopped`), the services
    // a restart stopped, each waited for and shown; the lines naming those
    // that did not start, and false when the window is closing.
    bool StartAgain(const std::vector<Dependent>& stopped, std::wstring& failures);
    // Stops the running services that need `service` (the question named
    // them), then stops and deletes it, and says what happened.
    void Uninstall(const std::wstring& service);
    // Ends the poll of another service's run, showing where it stands.
    void EndOtherRun(const std::wstring& service);
    void Tick();
    // Writes the service's current state into its row, wherever it now is.
    void ShowCurrentState(const std::wstring& service, int rowHint);
    // Writes `state`, just read, into the service's row (`text` in place of the state's own).
    void ShowState(const std::wstring& service, int rowHint, std::int32_t state, const std::wstring& text = {});

    NTServiceControl& services_;
    Prompter& prompter_;
    ServiceActionHost& host_;
    WindowWork& work_;
    ui::Timer& poller_;
    StatePoll poll_;
    QueuePacer queuePacer_{*this};
    WaitPacer* pacer_ = &queuePacer_;
};

}  // namespace varnicle
