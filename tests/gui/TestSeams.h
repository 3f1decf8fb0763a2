#pragma once
// The one way window tests see what a user cannot: the private state of the
// main window, its table and the report window, and their timers' ticks.
// (The controls a user sees, tests reach through Form1View.)
#include "mainwindow/Form1.h"

namespace varnicle {

struct ServiceTableTestSeam {
    static int MarkedRow(const ServiceTable& table) { return table.markedRow_; }
    static int ActiveColumn(const ServiceTable& table) { return table.activeColumn_; }
    static int SearchFrom(const ServiceTable& table) { return table.searchFrom_; }
    static void SetSearchFrom(ServiceTable& table, int row) { table.searchFrom_ = row; }
};

struct Form1TestSeam {
    // The command Timer2 polls for: ActionSvc, ActionRow, ExpectedState, PollCount.
    static const auto& Poll(const Form1& form) { return form.actions_.Poll(); }
    // The clock and pause of the service actions' waits and polls.
    static void SetPacer(Form1& form, WaitPacer& pacer) { form.actions_.SetPacer(pacer); }
    static const WindowWork& Run(const Form1& form) { return form.work_; }
    static WindowWork& Work(Form1& form) { return form.work_; }
    static void SetChangeThreadStarter(Form1& form, StartTypeChanges::ThreadStarter starter) {
        form.runs_.changeThreads_ = std::move(starter);
    }
    static const ColorScheme& Colors(const Form1& form) { return form.colors_; }
    // Where the profile runs keep undo points' records and read folders' rights.
    static void SetProfileTrust(Form1& form, UndoRecords& records, FolderSecurity& security) {
        form.runs_.records_ = &records;
        form.runs_.security_ = &security;
    }
    // The report window as a profile application opens it.
    static void ShowReport(Form1& form, const std::wstring& report, RunMode mode, const ReportAbout& about = {}) {
        form.ShowReport(report, mode, about);
    }
};

struct ReportWindowTestSeam {
    // Timer1 of the report window: its close countdown.
    static ui::Timer& Countdown(ReportWindow& report) { return report.countdown_; }
    static int SecondsCounted(const ReportWindow& report) { return report.counted_; }
};

}  // namespace varnicle
