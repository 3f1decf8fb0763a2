/*
 * Carries a call from Post to a later turn of the message loop through a message-only window. The
 * constructor makes the window and stores the object's address in it; Post queues one message, and
 * WindowProc reads the address back and runs the function. The posted_ flag links the two: Post
 * sets it, WindowProc clears it.
 */
#include "ui/PostedCall.h"
#include "ui/HiddenWindowClass.h"

#include "platform/FailureReport.h"

#include <system_error>
#include <utility>

namespace varnicle::ui {
namespace {

constexpr UINT kCallMessage = WM_APP + 1;

}  // namespace

PostedCall::PostedCall(std::wstring name, std::function<void()> call) : name_(std::move(name)), call_(std::move(call)) {
    window_.reset(CreateWindowExW(0, ClassName(), nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr));
    if (!window_)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "创建消息窗口时出错");
    // Messages sent during creation arrive before this address is set; WindowProc gives them to
    // the default procedure without needing it.
    SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

const wchar_t* PostedCall::ClassName() {
    // The static local makes the registration run once, however many objects are made.
    static const wchar_t* const name = RegisterHiddenWindowClass(L"VarnicleCall", &PostedCall::WindowProc);
    return name;
}

void PostedCall::Post() noexcept {
    if (posted_) return;
    posted_ = PostMessageW(window_.get(), kCallMessage, 0, 0) != FALSE;
}

LRESULT CALLBACK PostedCall::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kCallMessage) return DefWindowProcW(window, message, wParam, lParam);
    auto* self = reinterpret_cast<PostedCall*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return 0;
    self->posted_ = false;  // posts made while it runs ask for another call
    // No exception reaches the system; the failure is said from the message
    // loop later (docs/error-policy.md).
    try {
        if (self->call_) self->call_();
    } catch (...) {
        ReportCaughtFailure(self->name_);
    }
    return 0;
}

}  // namespace varnicle::ui
