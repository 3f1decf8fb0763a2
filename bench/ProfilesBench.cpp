// Profile benchmark: saving and applying a profile of Wine's services plus
// 500 services of the test service, in the shown main window, pressed as a
// user presses the buttons. Prints the median time per row of a save and of
// an apply that changes every test service, and beside them, in the same
// run, the INI engine doing the same reads and writes alone, and the
// manager's own cost of the changes. Asserts nothing.
#include "mainwindow/Form1.h"
#include "profiles/IniFile.h"
#include "profiles/ProfileBuilder.h"
#include "profiles/ProfileFormat.h"
#include "profiles/WholeFile.h"
#include "service/Win32ScmApi.h"
#include "support/RecordingPrompter.h"
#include "support/ServiceFixture.h"
#include "support/TempProgramEnvironment.h"
#include "Timing.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace varnicle;
using bench::Median;

namespace {

constexpr int kExtraServices = 500;
constexpr int kRounds = 4;

void Press(const ui::Button& button) { SendMessageW(button.Handle(), BM_CLICK, 0, 0); }

struct Row {
    std::wstring name, description, startType;
};

std::vector<Row> TableOf(const Form1& form) {
    std::vector<Row> rows;
    for (int i = 0; i < form.Table().List1[1].ListCount(); ++i)
        rows.push_back({form.Table().List1[1].List(i), form.Table().List1[2].List(i), form.Table().List1[5].List(i)});
    return rows;
}

// The key writes of a save of `rows`, by the engine alone.
double EngineSaveMs(const std::wstring& path, const std::vector<Row>& rows) {
    DeleteFileW(path.c_str());
    return bench::TimeMs([&] {
        const ProfileWriteSession session;  // as a save holds one
        WriteProfileValue(path, kProfileHeaderSection, kDateKey, L"05-17-2010");
        WriteProfileValue(path, kProfileHeaderSection, kTimeKey, L"09:30:00");
        WriteProfileValue(path, kProfileHeaderSection, kCountKey, std::to_wstring(rows.size()));
        WriteProfileValue(path, kProfileHeaderSection, kFiltersKey, L"全部服务 - 全部状态");
        for (const Row& row : rows) {
            WriteProfileValue(path, row.name, kDescriptionKey, row.description);
            WriteProfileValue(path, row.name, kStartTypeKey, row.startType);
        }
    });
}

// The same profile built whole in memory and written in one step, as a save
// now does: the floor of a save.
double WholeFileSaveMs(const std::wstring& path, const std::vector<Row>& rows) {
    return bench::TimeMs([&] {
        ProfileBuilder profile(LocalTime{2010, 5, 17, 9, 30, 0}, static_cast<int>(rows.size()), L"全部服务",
                               L"全部状态");
        for (const Row& row : rows) profile.AddRow(row.name, row.description, row.startType);
        WriteWholeFile(path, profile.Bytes());
    });
}

// The key reads of an apply of the profile at `path` to `rows`.
double EngineApplyMs(const std::wstring& path, const std::vector<Row>& rows) {
    return bench::TimeMs([&] {
        for (const Row& row : rows)
            if (ReadProfileValue(path, row.name, kDescriptionKey, kServiceDefault) == row.description)
                ReadProfileValue(path, row.name, kStartTypeKey, kServiceDefault);
        ReadProfileValue(path, kProfileHeaderSection, kCountKey, kHeaderDefault);
    });
}

// The manager's cost of setting every service's start type, one manager
// and service handle each, as any apply must.
double ManagerChangesMs(const std::vector<std::unique_ptr<test::ScopedTestService>>& services, DWORD startType) {
    return bench::TimeMs([&] {
        for (const auto& service : services) {
            const test::ScmHandle handle = service->Open(SERVICE_CHANGE_CONFIG);
            ChangeServiceConfigW(handle.get(), SERVICE_NO_CHANGE, startType, SERVICE_NO_CHANGE, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr);
        }
    });
}

}  // namespace

int main() {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    test::RemoveLeftoverTestServices();

    std::printf("creating %d services...\n", kExtraServices);
    std::vector<std::unique_ptr<test::ScopedTestService>> extra;
    for (int i = 0; i < kExtraServices; ++i) {
        test::TestServiceOptions options;
        options.displayName = L"配置基准服务 " + std::to_wstring(i);
        extra.push_back(std::make_unique<test::ScopedTestService>(options));
    }

    Win32ScmApi real;
    test::RecordingPrompter prompter;  // answers Yes to the overwrite question
    NTServiceControl services(real, prompter);
    test::TempProgramEnvironment environment;
    Form1 form(services, prompter);
    form.SetEnvironment(environment);
    form.Create();
    form.Show();
    ui::Form::DoEvents();

    // Saves: the table as the reload button leaves it, saved over and over.
    Press(form.Command1);
    const std::vector<Row> rows = TableOf(form);
    const auto n = static_cast<double>(rows.size());
    std::vector<double> saves, engineSaves, wholeSaves;
    for (int round = 0; round < kRounds; ++round) {
        form.Combo4.SetText(L"bench.ini");
        saves.push_back(bench::TimeMs([&] { Press(form.Command3[0]); }));
        engineSaves.push_back(EngineSaveMs(test::ProfilePathIn(environment, L"scratch.ini"), rows));
        wholeSaves.push_back(WholeFileSaveMs(test::ProfilePathIn(environment, L"whole.ini"), rows));
    }

    // Applies: two profiles that differ in the start type of every test
    // service, applied in turn, so each run changes 500 services.
    const std::wstring demand = test::ProfilePathIn(environment, L"bench.ini");
    const std::wstring disabled = test::ProfilePathIn(environment, L"disabled.ini");
    CopyFileW(demand.c_str(), disabled.c_str(), FALSE);
    for (const auto& service : extra) WriteProfileValue(disabled, service->Name(), kStartTypeKey, L"禁用  ");
    std::vector<double> applies, engineApplies, changes;
    for (int round = 0; round < kRounds; ++round) {
        const bool toDisabled = round % 2 == 0;
        form.Combo4.SetText(toDisabled ? L"disabled.ini" : L"bench.ini");
        applies.push_back(bench::TimeMs([&] { Press(form.Command3[1]); }));
        form.CloseDialog();
        ui::Form::DoEvents();
        engineApplies.push_back(EngineApplyMs(toDisabled ? disabled : demand, rows));
    }
    for (int round = 0; round < kRounds; ++round)
        changes.push_back(ManagerChangesMs(extra, round % 2 == 0 ? SERVICE_DISABLED : SERVICE_DEMAND_START));
    ManagerChangesMs(extra, SERVICE_DEMAND_START);

    const double save = Median(saves), engineSave = Median(engineSaves), wholeSave = Median(wholeSaves);
    const double apply = Median(applies), engineApply = Median(engineApplies), change = Median(changes);
    std::printf("rows in the table:               %.0f (%d test services)\n", n, kExtraServices);
    std::printf("save, shown window:              %.3f ms per row (%.0f ms per run, median of %d)\n", save / n, save,
                kRounds);
    std::printf("  INI engine alone, same writes: %.3f ms per row = %.1f %% of the save\n", engineSave / n,
                100.0 * engineSave / save);
    std::printf("  the whole file built and written alone: %.0f ms; the save is %.1f x that\n", wholeSave,
                save / wholeSave);
    std::printf("apply changing %d services:     %.3f ms per row (%.0f ms per run, median of %d)\n", kExtraServices,
                apply / n, apply, kRounds);
    std::printf("  INI engine alone, same reads:  %.3f ms per row = %.1f %% of the apply\n", engineApply / n,
                100.0 * engineApply / apply);
    std::printf("  manager alone, %d changes:    %.0f ms = %.1f %% of the apply\n", kExtraServices, change,
                100.0 * change / apply);
    std::printf("goal: INI engine under 20 %% of each run\n");
    std::fflush(stdout);
    return 0;
}
