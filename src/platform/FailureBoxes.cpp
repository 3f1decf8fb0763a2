/*
 * Collects failure reports, drops repeats and shows the rest one after another through a prompter.
 * Report either writes the text to standard error or queues the failure and posts a message; the
 * window's procedure then calls ShowWaiting, on the thread that made the window, to empty the
 * queue. mutex_ guards waiting_, showing_ and saidAt_, while inBox_ is used without it, so
 * ShowWaiting must stay on one thread.
 */
#include "platform/FailureBoxes.h"

#include "platform/AppInfo.h"
#include "platform/StandardStreams.h"

#include <algorithm>
#include <utility>

namespace varnicle {
namespace {

constexpr UINT kShowWaiting = WM_APP + 1;
constexpr wchar_t kClassName[] = L"VarnicleFailureBoxes";

}  // namespace

FailureBoxes::FailureBoxes(Prompter& prompter, Outlet outlet, std::chrono::milliseconds quiet)
    : prompter_(prompter), outlet_(outlet), quietMs_(static_cast<ULONGLONG>(std::max<long long>(quiet.count(), 0))) {
    // The static initialiser registers the class once, however many objects are made; registering
    // the same name again would fail.
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &FailureBoxes::WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClassName;
        return RegisterClassExW(&wc) != 0;
    }();
    static_cast<void>(registered);
    window_.reset(CreateWindowExW(0, kClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr));
    // WindowProc is static and finds its object through this pointer; until it is set, the
    // procedure reads null and skips the call.
    if (window_) SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT CALLBACK FailureBoxes::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kShowWaiting) {
        if (auto* self = reinterpret_cast<FailureBoxes*>(GetWindowLongPtrW(window, GWLP_USERDATA))) self->ShowWaiting();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

Prompt FailureBoxes::BoxOf(const CaughtFailure& failure) {
    return {FailureText(failure), kAppTitle, PromptIcon::Error, PromptButtons::Ok, 1};
}

// The caller holds mutex_. With quietMs_ at 1000, a repeat 999 ms after the last showing counts as
// said, and one at 1000 ms is reported again.
bool FailureBoxes::AlreadySaid(const std::wstring& text, ULONGLONG now) const {
    if (showing_ == text) return true;
    if (std::any_of(waiting_.begin(), waiting_.end(),
                    [&](const CaughtFailure& failure) { return FailureText(failure) == text; }))
        return true;
    const auto said = saidAt_.find(text);
    return said != saidAt_.end() && now - said->second < quietMs_;
}

void FailureBoxes::Report(const CaughtFailure& failure) noexcept {
    try {
        const std::wstring text = FailureText(failure);
        const ULONGLONG now = GetTickCount64();
        const std::scoped_lock lock(mutex_);
        if (AlreadySaid(text, now)) {
            OutputDebugStringW((L"Varnicle: 又一次 " + text + L"\r\n").c_str());
            return;
        }
        // When the write fails, the failure falls through to the queue and becomes a box.
        if (outlet_ == Outlet::StandardErrorFirst && WriteToStandardError(text + L"\r\n")) {
            saidAt_[text] = now;
            return;
        }
        waiting_.push_back(failure);
        // Without its window (none could be made) the boxes wait for ShowWaiting.
        if (window_) PostMessageW(window_.get(), kShowWaiting, 0, 0);
    } catch (...) {
        OutputDebugStringW(L"Varnicle: 程序内部错误 (无法排队显示)\r\n");
    }
}

void FailureBoxes::ShowWaiting() noexcept {
    // A request served while a box is up (its modal loop serves the queue)
    // leaves the rest to that box's loop below: one box at a time.
    if (inBox_) return;
    inBox_ = true;
    for (bool more = true; more;) {
        try {
            CaughtFailure next;
            {
                const std::scoped_lock lock(mutex_);
                more = !waiting_.empty();
                if (!more) break;
                next = std::move(waiting_.front());
                waiting_.pop_front();
                showing_ = FailureText(next);
            }
            // No lock is held here: the box's message loop can run code that calls Report, which
            // takes mutex_.
            prompter_.Show(BoxOf(next));
            const std::scoped_lock lock(mutex_);
            // The quiet time starts when the box closes; until then showing_ holds back repeats.
            saidAt_[*showing_] = GetTickCount64();
            showing_.reset();
        } catch (...) {
            OutputDebugStringW(L"Varnicle: 程序内部错误 (无法显示)\r\n");
            // Clearing showing_ here keeps a text whose box failed from counting as still on
            // screen; the loop goes on with the next one.
            const std::scoped_lock lock(mutex_);
            showing_.reset();
        }
    }
    inBox_ = false;
}

std::size_t FailureBoxes::Waiting() const {
    const std::scoped_lock lock(mutex_);
    return waiting_.size();
}

}  // namespace varnicle
