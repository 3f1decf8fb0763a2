#pragma once
// The main window over the fake manager with its program folder in a fresh
// temporary folder, for the profile behaviours.
#include "mainwindow/Form1.h"
#include "profiles/ProfileText.h"
#include "support/FakeScmApi.h"
#include "support/RecordingPrompter.h"
#include "support/TempFolder.h"
#include "support/TempProgramEnvironment.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace varnicle::test {

struct ProfileWindowFixture : ::testing::Test {
    FakeScmApi api;
    RecordingPrompter prompter;
    NTServiceControl services{api};
    TempProgramEnvironment environment;
    Form1 form{services, prompter};
    GivenEnvironment<Form1> given{form, environment};

    void Open() {
        form.Create();
        form.Show();
        ui::Form::DoEvents();
    }
    std::wstring ProfilePath(const std::wstring& name) const { return ProfilePathIn(environment, name); }
    void Click(const ui::Button& button) { SendMessageW(button.Handle(), BM_CLICK, 0, 0); }
    void Reload() { Click(form.Command1); }
    void SaveAs(const std::wstring& name) {
        form.Combo4.SetText(name);
        Click(form.Command3[0]);
    }
    std::wstring ProfileText(const std::wstring& name) const {
        return FromProfileBytes(ReadFileBytes(ProfilePath(name)));
    }
};

// What the system needs to start, and one service it does not: a boot
// driver "Disk", the essential "EventLog" and "Keeper", whose error control is
// critical, all three starting with the system, and "Plain" on demand; and a
// profile at `profilePath` that disables all four.
inline std::vector<FakeService> ServicesTheSystemNeedsAndPlain(const std::wstring& profilePath) {
    FakeService disk = MakeService(L"Disk", SERVICE_KERNEL_DRIVER);
    disk.startType = SERVICE_BOOT_START;
    FakeService events = MakeService(L"EventLog", SERVICE_WIN32_SHARE_PROCESS);
    events.startType = SERVICE_AUTO_START;
    FakeService critical = MakeService(L"Keeper");
    critical.startType = SERVICE_AUTO_START;
    critical.errorControl = SERVICE_ERROR_CRITICAL;
    std::wstring profile = L"[Ruxel Profile Data 0.1.4]\r\n";
    for (const wchar_t* name : {L"Disk", L"EventLog", L"Keeper", L"Plain"})
        profile += L"[" + std::wstring(name) + L"]\r\n描述=显示 " + name + L"\r\n启动状态=禁用  \r\n";
    WriteFileBytes(profilePath, ToProfileBytes(profile));
    return {disk, events, critical, MakeService(L"Plain")};
}

// The report the last apply showed, or empty when none is open; closes it.
inline std::wstring TakeReport(Form1& form) {
    Form2* dialog = form.Dialog();
    if (!dialog || !dialog->IsOpen()) return {};
    std::wstring report = dialog->Text1.Text();
    form.CloseDialog();
    ui::Form::DoEvents();
    return report;
}

// Calls `seen` with each text a label is given, as it is given.
class TextWatch {
public:
    TextWatch(HWND window, std::function<void(const std::wstring&)> seen) : window_(window), seen_(std::move(seen)) {
        SetWindowSubclass(window_, Proc, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    ~TextWatch() { RemoveWindowSubclass(window_, Proc, 1); }
    TextWatch(const TextWatch&) = delete;
    TextWatch& operator=(const TextWatch&) = delete;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
        if (message == WM_SETTEXT && lParam)
            reinterpret_cast<TextWatch*>(self)->seen_(reinterpret_cast<const wchar_t*>(lParam));
        return DefSubclassProc(window, message, wParam, lParam);
    }
    HWND window_;
    std::function<void(const std::wstring&)> seen_;
};

}  // namespace varnicle::test
