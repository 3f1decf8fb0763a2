#pragma once
// The profile runs of the main window: save, apply, preview (the check of the
// command line), export, and the undo point an apply saves first. It owns
// what a run needs of its own and reaches the window through ProfileRunHost:
// the table's rows, the progress panel, the filters, the report window.
#include "mainwindow/ProgressPanel.h"
#include "mainwindow/WindowWork.h"
#include "platform/Environment.h"
#include "platform/Prompter.h"
#include "profiles/FolderSecurity.h"
#include "profiles/UndoPoints.h"
#include "service/NTServiceControl.h"
#include "service/StartTypeChanges.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace varnicle {

class ApplyReport;
class IniDocument;
class ServiceTable;
struct ProfilePlan;

// What the report window is told beside the report's text.
struct ReportAbout {
    bool preview = false;         // nothing was changed
    std::wstring profilePath;     // the profile of the run: the name a save of the report offers
    bool undoPointSaved = false;  // the profile list gains a file
    std::wstring summary = {};    // the counts in words (ApplyReport::Summary); empty: none
};

// What a run needs of the window.
class ProfileRunHost {
public:
    virtual const Environment& Surroundings() const = 0;
    virtual HWND Window() const = 0;
    virtual ServiceTable& Table() = 0;
    virtual ProgressPanel& Panel() = 0;
    // The texts of the kind and state filters, as a profile's header records them.
    virtual std::pair<std::wstring, std::wstring> FilterTexts() const = 0;
    // Both filters at their first entries and the table read with every service.
    virtual void ReadEveryService() = 0;
    // The table read again as the user sees it once a run has ended.
    virtual void ReadTableAfterRun() = 0;
    // The table read again as it is shown: its filters, its sort, its marked row.
    virtual void ReadTableAsShown() = 0;
    // The controls below the table, out of reach during a run.
    virtual void SetControlsEnabled(bool enabled) = 0;
    // The shown table's state cells follow their services again.
    virtual void FollowRowsInView() = 0;
    virtual void ShowReport(const std::wstring& report, RunMode mode, const ReportAbout& about) = 0;
    // Serves the window's queue once (Cancel, closing, painting).
    virtual void ServeQueue() = 0;

protected:
    ~ProfileRunHost() = default;
};

class ProfileRuns {
public:
    ProfileRuns(NTServiceControl& services, Prompter& prompter, ProfileRunHost& host, WindowWork& work) noexcept
        : services_(services), prompter_(prompter), host_(host), work_(work) {}

    // `path` is the profile's full path in each.
    // Writes the table's services to the profile, replacing the old one
    // whole once every row is in; a failure is reported in a box.
    SaveOutcome Save(const std::wstring& path);
    // Reads every service, plans each row, saves an undo point, makes the
    // changes (a preview sends nothing) and shows the report.
    ApplyOutcome Apply(const std::wstring& path, RunMode mode, ApplyKind kind);
    // Writes the profile as an Ansible playbook beside it, whole.
    ExportOutcome Export(const std::wstring& path, RunMode mode);

    // The profile folder, ending in a backslash.
    std::wstring Folder() const;


private:
    friend struct Form1TestSeam;  // the threads of an apply's changes, the trust of its profiles

    // The window during a run (RunScope.h).
    class RunScope;
    // What the plan and its changes gave a run: the outcome, the report's
    // text, and whether the user declined the apply (nothing to show then).
    struct PlanResult {
        ApplyOutcome outcome;
        std::wstring text;
        bool declined = false;
    };

    // The steps of an apply once every service has been read: the plan,
    // the questions (in the window), the rights (from the command line), the
    // undo point, the changes, the report. `kept` keeps the handles the
    // changes go through (none for a preview).
    PlanResult PlanAndChange(const std::wstring& path, RunMode mode, bool preview, const IniDocument& profile,
                             const std::string& fileBytes, ApplyReport& report, RunScope& window,
                             NTServiceControl::KeptServices* kept);
    // Each service the plan changes opened for its change, as no member of
    // Administrators: true when the manager refused every one for rights
    // (an administrator's refusals are the services' own: never true).
    bool EveryChangeRefusedForRights(const ProfilePlan& plan, NTServiceControl::KeptServices& kept);
    // (in the window) the changes that would take what the system needs
    // asked about, all together: true when the user says to make them too;
    bool AskToMakeWithheld(ProfilePlan& plan);
    // (in the window) the apply asked about, naming how many start types it
    // changes and how many already match: true when the user says to go on
    // (nothing to change is not asked about);
    // `open`: the profile lies where every user may write, which the question
    // says first (and No is then the default).
    bool AskToApply(const ProfilePlan& plan, const std::wstring& path, const std::optional<std::wstring>& open);
    // the undo point saved, when something will change: nothing when it
    // was (or nothing changes), else the report's line saying why nothing was changed.
    std::optional<std::wstring> SaveUndoPointFor(const ProfilePlan& plan, const std::wstring& path,
                                                 ApplyReport& report);

    // Saves the table's services' start types as an undo point before
    // `applied` changes them; the point's file name, or the failure's code.
    // The delays the plan knows and may change go into the point.
    std::variant<MadeUndoPoint, std::int32_t> SaveUndoPoint(const std::wstring& applied, const ProfilePlan& plan);
    // A check's report goes to standard output when there is one, else to
    // the report window.
    void ShowCheckReport(const std::wstring& report, const ReportAbout& about);
    // True when no file is at `path`, or when the user, asked whether to
    // overwrite the one there (any spelling of its name), says yes.
    bool MayOverwrite(const std::wstring& path);
    // Said when the window is busy with another piece of work.
    void ReportBusy();

    NTServiceControl& services_;
    Prompter& prompter_;
    ProfileRunHost& host_;
    WindowWork& work_;
    StartTypeChanges::ThreadStarter changeThreads_;  // empty: the standard one
    // Where the undo points' records are kept and how folders' rights are
    // read: the system's (a test seam gives others).
    UndoRecords* records_ = &SystemUndoRecords();
    FolderSecurity* security_ = &SystemFolderSecurity();
};

}  // namespace varnicle
