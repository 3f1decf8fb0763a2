// Profile benchmark: the real program, shown, saving and applying a profile
// of Wine's services plus 500 services of the test service, its buttons
// pressed from this process as a user's clicks reach it. Beside it, in the
// same run, the floors: the same profile built whole and written alone, the
// INI engine's reads of an apply, and a minimal changer making the same 500
// start-type changes through one manager connection. Also how long a press
// of Cancel takes to stop a run. Prints figures; asserts nothing.
#include "ChildProcess.h"
#include "MinimalEnumerator.h"
#include "ProgramWindow.h"
#include "mainwindow/ServiceFilters.h"
#include "profiles/IniFile.h"
#include "profiles/ProfileBuilder.h"
#include "profiles/ProfileFormat.h"
#include "profiles/WholeFile.h"
#include "service/Win32ScmApi.h"
#include "support/CollectingRowSink.h"
#include "support/RecordingPrompter.h"
#include "support/ServiceFixture.h"
#include "support/TempFolder.h"
#include "Timing.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace varnicle;
using bench::Median;

namespace {

constexpr int kRounds = 5;
constexpr wchar_t kSaveButton[] = L"保存当前服务设置";
constexpr wchar_t kOpenButton[] = L"打开服务文件";

// The table as the program lists it with both filters on their first entry.
std::vector<SvcRow> ListedRows() {
    Win32ScmApi api;
    test::RecordingPrompter prompter;
    NTServiceControl services(api);
    test::CollectingRowSink sink;
    services.FillSvcLists(sink, kKindEntries[0].RequiredType, kKindEntries[0].TypeMask, kStateEntries[0].stateMask);
    return sink.rows;
}

// The floor of a save: the same profile built whole in memory and written
// in one step.
double WholeFileSaveMs(const std::wstring& path, const std::vector<SvcRow>& rows) {
    return bench::TimeMs([&] {
        ProfileBuilder profile(LocalTime{2010, 5, 17, 9, 30, 0}, static_cast<int>(rows.size()), L"全部服务",
                               L"全部状态");
        for (const SvcRow& row : rows) profile.AddRow(row[kNameColumn], row[kDescriptionColumn], row[kStartColumn]);
        WriteWholeFile(path, profile.Bytes());
    });
}

// The key reads of an apply of the profile at `path` to `rows`.
double EngineApplyMs(const std::wstring& path, const std::vector<SvcRow>& rows) {
    return bench::TimeMs([&] {
        for (const SvcRow& row : rows)
            if (ReadProfileValue(path, row[kNameColumn], kDescriptionKey, kServiceDefault) == row[kDescriptionColumn])
                ReadProfileValue(path, row[kNameColumn], kStartTypeKey, kServiceDefault);
        ReadProfileValue(path, kProfileHeaderSection, kCountKey, kHeaderDefault);
    });
}

// A minimal changer: one manager connection for the run; per service open,
// change the start type, close.
double ManagerChangesMs(const std::vector<std::unique_ptr<test::ScopedTestService>>& services, DWORD startType) {
    return bench::TimeMs([&] {
        const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
        for (const auto& service : services) {
            const SC_HANDLE handle = OpenServiceW(manager, service->Name().c_str(), SERVICE_CHANGE_CONFIG);
            ChangeServiceConfigW(handle, SERVICE_NO_CHANGE, startType, SERVICE_NO_CHANGE, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr);
            CloseServiceHandle(handle);
        }
        CloseServiceHandle(manager);
    });
}

// A minimal reader: what any apply must learn before it changes anything
// (each listed service's start type, for its decisions and its undo point):
// one enumeration, per service open, read the configuration, close.
double ManagerReadsMs() {
    return bench::TimeMs([] { bench::MinimalEnumeration(); });
}

}  // namespace

int main(int argc, char** argv) {
    // The number of test services may be given, for a quick look.
    const int kExtraServices = argc > 1 ? std::atoi(argv[1]) : 500;
    try {
        test::RemoveLeftoverTestServices();
        std::printf("creating %d services...\n", kExtraServices);
        std::vector<std::unique_ptr<test::ScopedTestService>> extra;
        for (int i = 0; i < kExtraServices; ++i) {
            test::TestServiceOptions options;
            options.displayName = L"配置基准服务 " + std::to_wstring(i);
            extra.push_back(std::make_unique<test::ScopedTestService>(options));
        }
        const std::vector<SvcRow> rows = ListedRows();
        const auto n = static_cast<int>(rows.size());

        // The program runs from a folder of its own, so its profiles are
        // the benchmark's alone.
        const test::TempFolder folder;
        const std::wstring exe = folder.Path() + L"varnicle.exe";
        const std::wstring profiles = folder.Path() + L"Configurations\\";
        CopyFileW((bench::ProgramFolder() + L"varnicle.exe").c_str(), exe.c_str(), FALSE);
        CreateDirectoryW(profiles.c_str(), nullptr);
        const bench::RunningProgram program(L"\"" + exe + L"\"");
        if (!program.Started()) throw std::runtime_error("varnicle.exe did not start");
        const bench::ProgramWindow window(program.ProcessId(), kExtraServices);

        // Saves, each to a new name (no question), beside their floor.
        std::vector<double> saves, floors, saveCancels;
        for (int round = 0; round < kRounds; ++round) {
            window.SetProfileName(L"bench" + std::to_wstring(round) + L".ini");
            saves.push_back(window.TimedRun(kSaveButton));
            floors.push_back(WholeFileSaveMs(profiles + L"whole.ini", rows));
        }
        // Cancel as soon as the panel shows: a save lasts a few tens of ms.
        for (int round = 0; round < kRounds; ++round) {
            window.SetProfileName(L"cancelled.ini");
            if (const auto timing = window.CancelLatency(kSaveButton, 1); timing.stoppedMs >= 0)
                saveCancels.push_back(timing.stoppedMs);
        }

        // Applies: two profiles that differ in the start type of every test
        // service, applied in turn, so each run changes 500 services.
        const std::wstring demand = profiles + L"bench0.ini";
        const std::wstring disabled = profiles + L"disabled.ini";
        CopyFileW(demand.c_str(), disabled.c_str(), FALSE);
        for (const auto& service : extra) WriteProfileValue(disabled, service->Name(), kStartTypeKey, L"禁用  ");
        std::vector<double> applies, applyReads, appliesWithReload, engineReads, reads, changes, applyCancels,
            applyCancelsShown;
        for (int round = 0; round < kRounds; ++round) {
            const bool toDisabled = round % 2 == 0;
            window.SetProfileName(toDisabled ? L"disabled.ini" : L"bench0.ini");
            const auto timing = window.TimedApply(kOpenButton);
            applies.push_back(timing.reportMs);
            applyReads.push_back(timing.readMs);
            appliesWithReload.push_back(timing.overMs);
            window.CloseReport();
            engineReads.push_back(EngineApplyMs(toDisabled ? disabled : demand, rows));
            reads.push_back(ManagerReadsMs());
            // The same changes once more, by the minimal changer, then back
            // where the program left them.
            changes.push_back(
                ManagerChangesMs(extra, toDisabled ? SERVICE_DEMAND_START : SERVICE_DISABLED));
            ManagerChangesMs(extra, toDisabled ? SERVICE_DISABLED : SERVICE_DEMAND_START);
        }
        for (int round = 0; round < kRounds; ++round) {
            window.SetProfileName(round % 2 == 0 ? L"bench0.ini" : L"disabled.ini");
            if (const auto timing = window.CancelLatency(kOpenButton, n / 2); timing.stoppedMs >= 0) {
                applyCancels.push_back(timing.stoppedMs);
                applyCancelsShown.push_back(timing.shownMs);
            }
            window.CloseReport();
        }
        window.Close();

        const double save = Median(saves), floor = Median(floors);
        const double apply = Median(applies), change = Median(changes);
        std::printf("the real program, shown; %d rows in its table (%d test services); medians of %d\n", n,
                    kExtraServices, kRounds);
        std::printf("save:                      %7.1f ms (%.3f ms per row)\n", save, save / n);
        std::printf("  whole file built and written alone: %.1f ms; the save is %.2f x that (goal: at most 3)\n",
                    floor, save / floor);
        std::printf("  Cancel to the end of the run: %.1f ms (goal: at most 100; %zu of %d saves were still running "
                    "when the panel was first seen)\n",
                    Median(saveCancels), saveCancels.size(), kRounds);
        std::printf("apply changing %d services, until its report shows: %7.0f ms (%.2f ms per row)\n",
                    kExtraServices, apply, apply / n);
        std::printf("  minimal changer, one manager connection: %.0f ms; the apply is %.2f x that (goal: at most 1.2)\n",
                    change, apply / change);
        const double read = Median(reads), applyRead = Median(applyReads);
        std::printf("  of which the apply's own read of every service: %.0f ms; the rest is %.2f x the changer\n",
                    applyRead, (apply - applyRead) / change);
        std::printf("  minimal reader (one enumeration; per service open, read, close): %.0f ms; the apply's read "
                    "is %.2f x that\n",
                    read, applyRead / read);
        std::printf("  the apply is %.2f x the minimal reader and changer together\n", apply / (read + change));
        std::printf("  INI engine alone, the same reads: %.0f ms = %.1f %% of the apply\n", Median(engineReads),
                    100.0 * Median(engineReads) / apply);
        std::printf("  until the table is reloaded behind the report: %.0f ms\n", Median(appliesWithReload));
        std::printf("  Cancel at row %d to the run's end (its report window made): %.1f ms (goal: at most 100); "
                    "to the report shown and painted: %.1f ms\n",
                    n / 2, Median(applyCancels), Median(applyCancelsShown));
        std::fflush(stdout);
        return 0;
    } catch (const std::exception& failure) {
        std::printf("bench_profiles failed: %s\n", failure.what());
        return 1;
    }
}
