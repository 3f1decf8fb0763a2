/*
 * Drives another process's main window by posting clicks and polling what can be read from
 * outside: captions, visibility, pending paints. The constructor finds the window, progress panel,
 * row counter and name box, and later calls work on those handles. A timed run looks up its
 * button, lets Press mark the counter and post the click, then polls in WaitFor until RunOver
 * finds the panel hidden and the mark overwritten. A wait that lasts too long throws
 * std::runtime_error.
 */
#include "ProgramWindow.h"

#include "support/WindowTree.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace varnicle::bench {
namespace {

using Clock = std::chrono::steady_clock;
using test::ClassOf;
using test::Descendants;
using test::SystemText;
using test::TopWindowsOf;

constexpr wchar_t kPanelCaption[] = L"请稍后...";
// Finds the counter only until a run rewrites its text, so the constructor keeps the handle.
constexpr wchar_t kIdleCounter[] = L"保存当前服务设置 1/1";  // the counter before any run
constexpr wchar_t kRowsCaption[] = L"服务数量  (";
constexpr wchar_t kReloadCaption[] = L"读取服务";
// Must differ from every text the program writes itself: the waits take any other text as its
// answer.
constexpr wchar_t kMark[] = L"计时中";
constexpr wchar_t kBoxClass[] = L"#32770";            // a message box
constexpr wchar_t kReadCount[] = L"正在读取服务";      // the rows button during a long read
// Counted for each WaitFor on its own, so the three waits of TimedApply may take 360 s together.
// The constructor counts it from its own start, the search for the window included.
constexpr double kGiveUpMs = 120000;
constexpr double kStartUpMs = 60000;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool StartsWith(std::wstring_view text, std::wstring_view prefix) { return text.substr(0, prefix.size()) == prefix; }

HWND ChildStartingWith(HWND parent, std::wstring_view prefix) {
    for (HWND child : Descendants(parent))
        if (StartsWith(SystemText(child), prefix)) return child;
    return nullptr;
}

// A child window has an update region of its own, so the parent's alone would miss lists and
// buttons still to be painted. Asking with FALSE leaves the region as it is.
bool PaintPending(HWND window) {
    if (GetUpdateRect(window, nullptr, FALSE)) return true;
    for (HWND child : Descendants(window))
        if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) return true;
    return false;
}

// Calls `done` again and again, so a condition may also act, as those that call Asked do. Sleep(0)
// gives up the time slice without a fixed pause, which would otherwise be added to the measured
// times.
template <typename Done>
void WaitFor(Done done, const char* what) {
    const auto start = Clock::now();
    while (!done()) {
        if (MsSince(start) > kGiveUpMs) throw std::runtime_error(std::string("gave up waiting for ") + what);
        Sleep(0);
    }
}

}  // namespace

ProgramWindow::ProgramWindow(DWORD processId, int rows) {
    const auto start = Clock::now();
    while (!(main_ = test::FindMainWindow(processId))) {
        if (MsSince(start) > kStartUpMs) throw std::runtime_error("the program's window did not show");
        Sleep(50);
    }
    // The table is filled when the user first asks for it.
    PostMessageW(Button(kReloadCaption), BM_CLICK, 0, 0);
    // The number is read right behind the seven characters of the prefix: a caption going on with
    // "512)" gives 512. Without such a caption `listed` stays 0.
    for (;;) {
        const HWND count = ChildStartingWith(main_, kRowsCaption);
        int listed = 0;
        if (count) std::swscanf(SystemText(count).c_str() + std::wstring_view(kRowsCaption).size(), L"%d", &listed);
        if (listed >= rows) break;
        if (MsSince(start) > kGiveUpMs) throw std::runtime_error("the program's table did not fill");
        Sleep(50);
    }
    threadId_ = GetWindowThreadProcessId(main_, nullptr);
    panel_ = ChildStartingWith(main_, kPanelCaption);
    counter_ = ChildStartingWith(main_, kIdleCounter);
    // The one combo box the user types into.
    for (HWND child : Descendants(main_)) {
        if (ClassOf(child) == L"ComboBox" && FindWindowExW(child, nullptr, L"Edit", nullptr)) nameBox_ = child;
    }
    if (!panel_ || !counter_ || !nameBox_) throw std::runtime_error("the program's panel or name box is missing");
}

// Never returns null: a missing caption throws. The prefix match lets a caption carry a changing
// count at its end.
HWND ProgramWindow::Button(const std::wstring& caption) const {
    // Buttons only: the panel's counter starts with the save button's caption.
    for (HWND child : Descendants(main_)) {
        if (_wcsicmp(ClassOf(child).c_str(), L"Button") == 0 && StartsWith(SystemText(child), caption)) return child;
    }
    throw std::runtime_error("no such button");
}

HWND ProgramWindow::Report() const {
    for (HWND window : TopWindowsOf(threadId_))
        if (window != main_ && IsWindowVisible(window) && ClassOf(window) != kBoxClass) return window;
    return nullptr;
}

// The Yes is posted, so the box may still show at the next poll and be answered again. True
// therefore means "keep waiting", and callers go on until it returns false.
bool ProgramWindow::Asked() const {
    for (HWND window : TopWindowsOf(threadId_)) {
        if (ClassOf(window) != kBoxClass || !IsWindowVisible(window)) continue;
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
        return true;
    }
    return false;
}

// Reads the number before the last " / ": in "X 37 / 512" `blank` is 4 and `digits` is 1, so two
// characters from index 2 give 37. The idle text and the mark have no " / " and give 0.
int ProgramWindow::CounterRow() const {
    const std::wstring text = SystemText(counter_);
    const size_t blank = text.rfind(L" / ");
    if (blank == std::wstring::npos) return 0;
    const size_t digits = text.rfind(L' ', blank - 1);
    return digits == std::wstring::npos ? 0 : std::stoi(text.substr(digits + 1, blank - digits - 1));
}

void ProgramWindow::SetProfileName(const std::wstring& name) const {
    SendMessageW(nameBox_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

// WM_SETTEXT is sent and returns once handled, while the click is only posted, so the mark is in
// place before the run can write the counter.
void ProgramWindow::Press(HWND button) const {
    // The counter is marked first: a run rewrites it, which tells a panel
    // that has come and gone between two looks from one that never came.
    SendMessageW(counter_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kMark));
    PostMessageW(button, BM_CLICK, 0, 0);
}

// A hidden panel alone proves nothing, as it is hidden just after Press too; the mark still
// standing then keeps this false.
bool ProgramWindow::RunOver() const { return !PanelShown() && SystemText(counter_) != kMark; }

double ProgramWindow::TimedRun(const std::wstring& caption) const {
    const HWND button = Button(caption);
    const auto start = Clock::now();
    Press(button);
    WaitFor([&] { return RunOver(); }, "the run's end");
    return MsSince(start);
}

// The three times share one start, so they are cumulative: 400, 900 and 1100 ms mean 500 ms from
// read to report. The first wait answers no question, so the read must come before the question.
ProgramWindow::ApplyTiming ProgramWindow::TimedApply(const std::wstring& caption) const {
    const HWND button = Button(caption);
    const HWND rows = Button(kRowsCaption);
    SendMessageW(rows, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kMark));
    ApplyTiming timing;
    const auto start = Clock::now();
    Press(button);
    WaitFor([&] { return SystemText(rows) != kMark; }, "the apply's read");
    timing.readMs = MsSince(start);
    HWND report = nullptr;
    // The question an apply asks first is answered Yes as soon as it shows.
    WaitFor([&] { return !Asked() && (report = Report()) != nullptr && !PaintPending(report); }, "the report");
    timing.reportMs = MsSince(start);
    WaitFor([&] { return RunOver(); }, "the panel to go");
    timing.overMs = MsSince(start);
    return timing;
}

// Hidden windows are included, unlike in Report, so that CancelLatency sees a report window as
// soon as it is made.
std::vector<HWND> ProgramWindow::Forms() const {
    std::vector<HWND> forms;
    for (HWND window : TopWindowsOf(threadId_)) {
        if (window != main_ && ClassOf(window) == L"VarnicleForm") forms.push_back(window);
    }
    return forms;
}

ProgramWindow::CancelTiming ProgramWindow::CancelLatency(const std::wstring& caption, int row) const {
    const HWND button = Button(caption);
    const HWND cancel = ChildStartingWith(panel_, L"取消");
    // Taken before the press, so that a form already open is not mistaken for the new report.
    const std::vector<HWND> before = Forms();
    Press(button);
    WaitFor([&] { return !Asked() && ((PanelShown() && CounterRow() >= row) || RunOver()); }, "the row");
    CancelTiming timing;
    if (RunOver()) return timing;  // ended before the bench saw the row
    const auto pressed = Clock::now();
    PostMessageW(cancel, BM_CLICK, 0, 0);
    // A save's loop ends with its panel; an apply's, once its report
    // window is made (the table is reloaded after it is shown).
    const auto newForm = [&] {
        for (HWND form : Forms())
            if (std::find(before.begin(), before.end(), form) == before.end()) return form;
        return HWND{};
    };
    WaitFor([&] { return RunOver() || newForm() != nullptr; }, "the run's end");
    timing.stoppedMs = MsSince(pressed);
    // A cancelled save brings no report, so the run's end must satisfy this wait as well.
    WaitFor(
        [&] {
            const HWND report = Report();
            return RunOver() || (report && !PaintPending(report));
        },
        "the report");
    timing.shownMs = MsSince(pressed);
    // Not timed; it keeps the caller's next press from meeting a run still going on.
    WaitFor([&] { return RunOver(); }, "the panel to go");
    return timing;
}

double ProgramWindow::TimedReload() const {
    const HWND button = Button(kRowsCaption);
    SendMessageW(button, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kMark));
    const auto start = Clock::now();
    PostMessageW(button, BM_CLICK, 0, 0);
    WaitFor(
        [&] {
            // Read once per poll, so both tests judge the same caption. The interim reading
            // caption also replaces the mark and must not count as the end.
            const std::wstring text = SystemText(button);
            return text != kMark && !StartsWith(text, kReadCount);
        },
        "the reload");
    return MsSince(start);
}

void ProgramWindow::CloseReport() const {
    const HWND report = Report();
    if (!report) return;
    PostMessageW(report, WM_CLOSE, 0, 0);
    WaitFor([&] { return !IsWindow(report) || !IsWindowVisible(report); }, "the report to close");
}

}  // namespace varnicle::bench
