#pragma once
// The service actions of the main window: start, stop (the running services
// that depend on it first, when the user agrees), pause, resume and
// uninstall a service, and the polling of its state until it reaches the
// one the command aims at. It reaches the window through ServiceActionHost.
// While it waits for dependents to stop it holds the window's work slot:
// no profile run, other command or closing gets in between.
#include "mainwindow/WindowWork.h"
#include "platform/Prompter.h"
#include "service/NTServiceControl.h"
#include "ui/Timer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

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
    // 4 uninstall) on `service`, taken when the user chose it: an empty name
    // says "no row"; an uninstall is asked about first; `indexNow`, when
    // given, reads the action again after that question (the action box may
    // have changed meanwhile).
    void Request(int index, const std::wstring& service, const std::function<int()>& indexNow = {});
    // Sends action State (-1 counts as 0) to the service, reports a refusal,
    // and otherwise shows the outcome: a reload after an uninstall, else the
    // state cell now and again once polling finds the aimed state.
    void ChangeSvcState(std::int32_t State, const std::wstring& SvcName);
    // Stops polling (the window is closing).
    void StopPolling() { poller_.SetEnabled(false); }

    // The command whose outcome the timer polls for.
    struct StatePoll {
        std::wstring ActionSvc;          // service of the last accepted command
        std::int32_t ActionRow = 0;      // its row in the state column at the command
        std::int32_t ExpectedState = 0;  // the state the command aims at
        std::int32_t PollCount = 0;      // polls of this run that did not find it
    };
    const StatePoll& Poll() const noexcept { return poll_; }

private:
    // Before a stop: asks whether the running services that need this one
    // may stop too, and stops them, the deepest first. False when the user
    // said No, a dependent refused (reported) or the window is closing: the
    // service is not stopped.
    bool StopDependentsFirst(const std::wstring& service);
    // A restart's stop of the service itself, waited for (the queue served);
    // false when it was refused or did not stop in time (both said), or the
    // window is closing. A service already stopped is simply started.
    bool StopForRestart(const std::wstring& service);
    // Serves the queue until the service is stopped or the wait is over;
    // the state last read, none when the window is closing.
    std::optional<std::int32_t> WaitUntilStopped(const std::wstring& service);
    void Tick();
    // Writes the service's current state into its row, wherever it now is.
    void ShowCurrentState(const std::wstring& service, int rowHint);
    // Writes `state`, just read, into the service's row.
    void ShowState(const std::wstring& service, int rowHint, std::int32_t state);

    NTServiceControl& services_;
    Prompter& prompter_;
    ServiceActionHost& host_;
    WindowWork& work_;
    ui::Timer& poller_;
    StatePoll poll_;
};

}  // namespace varnicle
