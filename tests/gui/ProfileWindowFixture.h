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

namespace varnicle::test {

struct ProfileWindowFixture : ::testing::Test {
    FakeScmApi api;
    RecordingPrompter prompter;
    NTServiceControl services{api, prompter};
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
