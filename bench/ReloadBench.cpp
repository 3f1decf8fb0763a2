// Reload benchmark: the reload of the shown program, pressed from another
// process and timed until the window answers again and has painted, against
// a minimal enumerator in the same run; then where the time goes (the fill
// into memory, the filling of a shown window's lists) and the manager calls
// one listed service costs. Wine's services plus 500 services of the test
// service, or as many as the first argument says. Prints figures; asserts
// nothing.
#include "ChildProcess.h"
#include "CountingScmApi.h"
#include "MinimalEnumerator.h"
#include "ShownProgram.h"
#include "mainwindow/Form1.h"
#include "service/Win32ScmApi.h"
#include "support/CollectingRowSink.h"
#include "support/FakeEnvironment.h"
#include "support/RecordingPrompter.h"
#include "support/ServiceFixture.h"
#include "ui/RedrawScope.h"
#include "Timing.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace varnicle;
using bench::Median;

namespace {

constexpr int kDefaultExtraServices = 500;
constexpr int kRounds = 7;
constexpr int kCloseRounds = 3;

bool PaintPending(const Form1& form) {
    if (GetUpdateRect(form.Handle(), nullptr, FALSE)) return true;
    return std::any_of(form.Table().List1.begin(), form.Table().List1.end(),
                       [](const ui::ListBox& list) { return GetUpdateRect(list.Handle(), nullptr, FALSE) != 0; });
}

struct ListFilling {
    double addMs = 0;    // clearing the lists and adding the rows, redrawing held off
    double paintMs = 0;  // painting them once, filled
};

// What a reload does once the manager has answered: clear the six lists of
// a shown window, add the rows, paint.
ListFilling FillShownLists(Form1& form, const std::vector<ServiceRecord>& records) {
    ListFilling filling;
    std::optional<ui::RedrawScope> quiet(std::in_place, form.Table().List1);
    filling.addMs = bench::TimeMs([&] {
        // Nested in the scope above: the table's own refill paints nothing yet.
        form.Table().Refill([&](ServiceRecordSink& sink) {
            for (const ServiceRecord& record : records) sink.Add(record);
            return true;
        });
    });
    filling.paintMs = bench::TimeMs([&] {
        quiet.reset();
        while (PaintPending(form)) ui::Form::DoEvents();
    });
    return filling;
}

int RunBench(int extraServices) {
    test::RemoveLeftoverTestServices();
    std::printf("creating %d services...\n", extraServices);
    std::vector<std::unique_ptr<test::ScopedTestService>> extra;
    for (int i = 0; i < extraServices; ++i) {
        test::TestServiceOptions options;
        options.displayName = L"基准测试服务 " + std::to_wstring(i);
        extra.push_back(std::make_unique<test::ScopedTestService>(options));
    }

    Win32ScmApi real;
    bench::CountingScmApi counting(real);
    test::RecordingPrompter prompter;
    NTServiceControl services(counting);
    test::CollectingRecordSink sink;
    Form1 form(services, prompter);
    form.Create();
    // Another caption, so that the driver finds the program, not this copy.
    SetWindowTextW(form.Handle(), L"bench lists");
    form.Show();
    ui::Form::DoEvents();

    // Every round measures everything once, so that all figures see the
    // same load of the machine.
    std::vector<double> answered, painted, minimal, fill, adds, paints;
    size_t minimalRows = 0;
    std::string caption;
    {
        bench::ShownProgram program;
        program.TimedClick(L"读取服务");  // the first reload, untimed: it loads what later ones find loaded
        for (int i = 0; i < kRounds; ++i) {
            const bench::ReloadTiming timing = program.TimedClick(L"服务数量");
            answered.push_back(timing.answeredMs);
            painted.push_back(timing.paintedMs);
            minimal.push_back(bench::TimeMs([&] { minimalRows = bench::MinimalEnumeration(); }));
            fill.push_back(bench::TimeMs([&] {
                sink.records.clear();
                counting.counts.clear();
                counting.milliseconds.clear();
                services.FillSvcLists(sink, 0, kAllServiceTypes, kAllStates);
            }));
            const ListFilling filling = FillShownLists(form, sink.records);
            adds.push_back(filling.addMs);
            paints.push_back(filling.paintMs);
        }
        caption = program.Caption(L"服务数量");
    }
    // A close 500 ms into a reload: a program of its own each round.
    std::vector<double> closes;
    for (int i = 0; i < kCloseRounds; ++i) {
        bench::ShownProgram program;
        program.TimedClick(L"读取服务");
        closes.push_back(program.CloseAfterClick(L"服务数量", 500));
    }
    const auto rows = static_cast<double>(sink.records.size());
    const double fillMs = Median(fill);
    const double addMs = Median(adds);
    const double paintMs = Median(paints);
    const double listMs = addMs + paintMs;

    const double reloadMs = Median(painted);
    const double minimalMs = Median(minimal);
    std::printf("shown program, button caption: %s\n", caption.c_str());
    std::printf("rows listed:                    %.0f (minimal enumerator read %zu)\n", rows, minimalRows);
    std::printf("medians over %d rounds\n", kRounds);
    std::printf("reload of the shown program, clicked from another process:\n");
    std::printf("  until it answers again:       %.1f ms\n", Median(answered));
    std::printf("  until it has also painted:    %.1f ms\n", reloadMs);
    std::printf("minimal enumerator median:      %.1f ms\n", minimalMs);
    std::printf("ratio reload / minimal:         %.2f  (goal <= 0.8)\n", reloadMs / minimalMs);
    std::printf("breakdown, in this process:\n");
    std::printf("  fill into memory:             %.1f ms (FillSvcLists)\n", fillMs);
    std::printf("  filling a shown window's lists: %.1f ms = %.1f %% of the reload (goal <= 10 %%)\n", listMs,
                100.0 * listMs / reloadMs);
    std::printf("    adding %zu cells:           %.1f ms\n", sink.records.size() * 6, addMs);
    std::printf("    painting once:              %.1f ms\n", paintMs);
    std::printf("manager calls per listed service: %.2f (goal <= 5; LastError not counted)\n",
                static_cast<double>(counting.Total()) / rows);
    for (const auto& [name, n] : counting.counts)
        if (name != "LastError")
            std::printf("  %-22s %6ld  (%.2f per service, %.3f ms each)\n", name.c_str(), n,
                        static_cast<double>(n) / rows, counting.milliseconds[name] / static_cast<double>(n));
    std::printf("a close 500 ms into a reload (the reload itself takes %.0f ms), until the program ended:\n",
                Median(answered));
    for (double ms : closes) std::printf("  %.1f ms%s\n", ms, ms < 0 ? " (did not end within 10 s)" : "");
    std::printf("  median %.1f ms (goal <= 100 ms to end the reading)\n", Median(closes));
    std::printf("prompts shown: %zu\n", prompter.shown.size());
    std::printf("deleting the services...\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    try {
        const int extra = argc > 1 ? std::atoi(argv[1]) : kDefaultExtraServices;
        if (extra < 0) {
            std::fprintf(stderr, "usage: bench_reload [number of test services, 500 unless given]\n");
            return 2;
        }
        return RunBench(extra);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "benchmark failed: %s\n", error.what());
        return 1;
    }
}
