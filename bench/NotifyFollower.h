#pragma once
// The probe's other process: follows one service's state in one of several
// ways and answers the driver's requests to measure itself.
#include <string>

namespace varnicle::bench {

struct FollowWay {
    // "plain": NotifyServiceStatusChangeW called here; "watch": the program's
    // StatusWatch over Win32ScmApi; "poll": no notices, the state is queried
    // every 10 ms; "poll+thread": the same, and a thread started and ended
    // per change seen (what Wine's client does per notice, without the rest).
    std::wstring api = L"plain";
    bool askInCallback = true;   // ask again inside the callback, or after the wait returns
    bool freshBlock = false;     // a new SERVICE_NOTIFYW per request, the old one freed
    // "wait": an alertable wait for the driver's events only; "window": a shown
    // window with a 30 ms timer and the program's message loop (an alertable
    // wait for input); "doevents": the same window served by ui::Form::DoEvents
    // between 1 ms sleeps, as a loop that waits for something else does.
    std::wstring loop = L"wait";
};

// Command-line words of a way, and back.
std::wstring Words(const FollowWay& way);
FollowWay ParseWay(int argc, wchar_t** argv, int first);

// Follows `service` until the driver's quit event; events are named
// <prefix>measure, <prefix>measured (set once ready, then after each
// measurement) and <prefix>quit. Returns notices * 10 + the last state seen.
int Follow(const std::wstring& service, const std::wstring& eventPrefix, const FollowWay& way);

}  // namespace varnicle::bench
