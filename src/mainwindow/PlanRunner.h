#pragma once
// Carries out a profile's plan row by row: the start-type changes made a
// few at once on threads of their own, a few rows ahead of the report; the
// progress panel moved and the window's queue served between rows (Cancel,
// closing, painting); each row's outcome put in the report, in order. A
// preview sends nothing and reports what would change.
#include "mainwindow/ProgressPanel.h"
#include "profiles/ApplyReport.h"
#include "profiles/ProfilePlan.h"
#include "service/NTServiceControl.h"
#include "service/StartTypeChanges.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace varnicle {

class PlanRunner {
public:
    struct Window {
        ProgressPanel& panel;
        ProgressPanel::Throttle& throttle;
        std::function<void()> serveQueue;        // serves the window's queue once
        std::function<bool()> cancelRequested;   // the user pressed Cancel or closed the window
        bool administrator = false;  // a member of Administrators: a refusal for rights is the service's own
    };

    PlanRunner(NTServiceControl& services, const Window& window,
               StartTypeChanges::ThreadStarter startThread = {})
        : services_(services), window_(window), startThread_(std::move(startThread)) {}

    void Run(const ProfilePlan& plan, bool preview, ApplyReport& report);

private:
    // What an entry changes besides its start type (its instances, its
    // delay), made and reported on the entry's one line; false when a change failed.
    bool ChangeMoreAndReport(const PlannedEntry& e, bool preview, ApplyReport& report);
    // The report's text for a change of `name` refused with `code`.
    std::wstring FailureText(const std::wstring& name, std::int32_t code);

    NTServiceControl& services_;
    Window window_;
    StartTypeChanges::ThreadStarter startThread_;  // empty: the standard one
};

}  // namespace varnicle
