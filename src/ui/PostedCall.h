#pragma once
// Runs a function later on the thread that made it, from its message queue:
// Post only posts a message to a hidden message window, so it may be called
// where nothing else may run (an asynchronous procedure call of the service
// manager's). Posts made before the call runs make one call.
#include <windows.h>

#include <functional>
#include <string>

#include "platform/Handles.h"

namespace varnicle::ui {

class PostedCall {
public:
    // `name` says the call's role in a few words, should it fail. Throws the
    // system error when the hidden window cannot be made.
    PostedCall(std::wstring name, std::function<void()> call);
    PostedCall(const PostedCall&) = delete;
    PostedCall& operator=(const PostedCall&) = delete;
    PostedCall(PostedCall&&) = delete;
    PostedCall& operator=(PostedCall&&) = delete;
    ~PostedCall() = default;

    // Asks for the call; a post the queue refuses is asked again by the next
    // Post. A call that throws is reported (platform/FailureReport.h).
    void Post() noexcept;

private:
    static const wchar_t* ClassName();
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::wstring name_;
    std::function<void()> call_;
    UniqueWindow window_;
    bool posted_ = false;  // a message is on its way
};

}  // namespace varnicle::ui
