#pragma once
// The main window over the fake manager (WindowFixture.h), with what the
// profile behaviours add: profile paths, saves and reports.
#include "WindowFixture.h"
#include "profiles/ProfileText.h"
#include "support/MessageWatch.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace varnicle::test {

struct ProfileWindowFixture : WindowFixture<> {
    std::wstring ProfilePath(const std::wstring& name) const { return ProfilePathIn(environment, name); }
    void Click(const ui::Button& button) { SendMessageW(button.Handle(), BM_CLICK, 0, 0); }
    void Reload() { Click(view.Command1()); }
    void SaveAs(const std::wstring& name) {
        view.Combo4().SetText(name);
        Click(view.Command3(Form1::kSave));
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
    ReportWindow* window = form.Report();
    if (!window || !window->IsOpen()) return {};
    std::wstring report = window->Text1.Text();
    form.CloseDialog();
    ui::Form::DoEvents();
    return report;
}

}  // namespace varnicle::test
