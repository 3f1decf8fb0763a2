// Table benchmark: 5,000 rows in the shown main window over the fake
// manager. Prints the cost of the 30 ms column-sync tick when nothing moved
// and when it copies a scroll, the process's CPU share while the window idles
// with its tick beside the same window whose 30 ms timer does nothing, and
// the time of a sort started by a right press on a header. Asserts nothing.
#include "mainwindow/Form1.h"
#include "support/FakeScmApi.h"
#include "support/RecordingPrompter.h"
#include "ui/RedrawScope.h"
#include "Timing.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace varnicle;
using bench::Median;

namespace {

constexpr int kRows = 5000;
constexpr DWORD kIdleMilliseconds = 10000;

// Paints whatever is invalid in the window now, as the message loop would.
void PaintNow(const ui::Form& form) {
    RedrawWindow(form.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

double ProcessCpuSeconds() {
    FILETIME created{}, exited{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

// Serves the window's queue for a while; returns the process's CPU share
// of one core over that time, in percent.
double CpuShareWhileIdle(DWORD milliseconds) {
    const double cpuStart = ProcessCpuSeconds();
    const ULONGLONG start = GetTickCount64();
    const ULONGLONG end = start + milliseconds;
    for (ULONGLONG now = start; now < end; now = GetTickCount64()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        ui::Form::DoEvents();
    }
    const double wall = static_cast<double>(GetTickCount64() - start) / 1000.0;
    return 100.0 * (ProcessCpuSeconds() - cpuStart) / wall;
}

// Reloads the table in its natural order. The fill is not what is measured
// here: it runs with the columns' redrawing held off.
void Reload(Form1& form) {
    {
        ui::RedrawScope quiet(form.Table().List1);
        form.GetServiceList(-1);
    }
    PaintNow(form);
    ui::Form::DoEvents();
}

void RightPress(const ui::Label& header) {
    SendMessageW(header.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 5));
    SendMessageW(header.Handle(), WM_RBUTTONUP, 0, MAKELPARAM(10, 5));
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);

    test::FakeScmApi api;
    std::mt19937 random(42);
    for (int i = 0; i < kRows; ++i) {
        const DWORD state = (random() % 3 == 0) ? SERVICE_RUNNING : SERVICE_STOPPED;
        api.services.push_back(test::MakeService(L"Svc" + std::to_wstring(random() % 1000000) + L"_" + std::to_wstring(i),
                                                 SERVICE_WIN32_OWN_PROCESS, state));
    }
    test::RecordingPrompter prompter;
    NTServiceControl services(api);
    Form1 form(services, prompter);
    form.Create();
    form.Show();
    Reload(form);
    std::printf("rows in the shown window:          %d\n", form.Table().List1[1].ListCount());

    // The tick is driven by hand here, so the timer must not run between.
    const std::function<void()> tick = form.Table().Timer1.Tick;
    form.Table().Timer1.SetEnabled(false);

    std::vector<double> idle;
    for (int i = 0; i < 2000; ++i) idle.push_back(bench::TimeUs(tick));

    std::vector<double> copying;
    std::vector<double> copyingPainted;
    for (int i = 0; i < 200; ++i) {
        form.Table().List1[2].SetTopIndex(100 + (i % 2) * 37 + i);  // the wheel over one column
        PaintNow(form);
        copying.push_back(bench::TimeUs(tick));
        copyingPainted.push_back(copying.back() + bench::TimeUs([&] { PaintNow(form); }));
    }
    std::printf("idle sync tick, median:            %.1f us over %zu ticks (goal: under 50 us)\n", Median(idle),
                idle.size());
    std::printf("tick copying a scroll, median:     %.1f us; with the repaint of the columns %.1f us\n",
                Median(copying), Median(copyingPainted));

    // The same shown window with the sync tick and with a timer that does
    // nothing, taken in turns so that a change in the machine's load falls
    // on both alike.
    std::vector<double> withSync;
    std::vector<double> bareTimer;
    form.Table().Timer1.SetEnabled(true);
    for (int round = 0; round < 2; ++round) {
        form.Table().Timer1.Tick = tick;
        withSync.push_back(CpuShareWhileIdle(kIdleMilliseconds / 2));
        form.Table().Timer1.Tick = [] {};
        bareTimer.push_back(CpuShareWhileIdle(kIdleMilliseconds / 2));
    }
    form.Table().Timer1.Tick = tick;
    const double sync = (withSync[0] + withSync[1]) / 2;
    const double bare = (bareTimer[0] + bareTimer[1]) / 2;
    std::printf("CPU, idle 10 s with the sync tick: %.2f %% of a core (%.2f, %.2f)\n", sync, withSync[0], withSync[1]);
    std::printf("CPU, idle 10 s, do-nothing timer:  %.2f %% of a core (%.2f, %.2f)\n", bare, bareTimer[0],
                bareTimer[1]);
    std::printf("  difference:                      %.2f %% (goal: within 0.2 %%)\n", sync - bare);

    // Sorts as the user starts them: a right press on the header, then the paint.
    const auto timeSort = [&](size_t column) {
        std::vector<double> ms;
        for (int i = 0; i < 5; ++i) {
            Reload(form);
            ms.push_back(bench::TimeUs([&] {
                             RightPress(form.Table().Label1[column]);
                             PaintNow(form);
                         }) /
                         1000.0);
        }
        return Median(ms);
    };
    std::printf("ascending sort by name, median:    %.1f ms incl. repaint (goal: under 50 ms)\n", timeSort(1));
    std::printf("ascending sort by state, median:   %.1f ms incl. repaint\n", timeSort(4));
    std::printf("prompts shown: %zu\n", prompter.shown.size());
    return 0;
}
