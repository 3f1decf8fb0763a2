// Start-up and closing of the main window: the system check, the window
// prepared with the user's colours, the list painter and the column
// synchronisation, the width fitted to the screen; on closing the timers
// stopped, the followed services let go and the dialog closed.
#include "listpaint/ListBackColor.h"
#include "mainwindow/Form1.h"
#include "platform/Win32Environment.h"
#include "profiles/ProfileFormat.h"
#include "profiles/WholeFile.h"

namespace varnicle {
namespace {

// The real system, always in window mode: what the window uses when the
// program has not given it its surroundings.
class WindowModeEnvironment final : public Environment {
public:
    std::wstring ProgramFolder() const override { return real_.ProgramFolder(); }
    std::wstring CommandLine() const override { return {}; }
    LocalTime Now() const override { return real_.Now(); }
    std::wstring ComputerName() const override { return real_.ComputerName(); }
    int ScreenWidthTwips() const override { return real_.ScreenWidthTwips(); }
    std::wstring GetSetting(const std::wstring& application, const std::wstring& section, const std::wstring& key,
                            const std::wstring& fallback) const override {
        return real_.GetSetting(application, section, key, fallback);
    }
    bool Administrator() const override { return real_.Administrator(); }

private:
    Win32Environment real_;
};

}  // namespace

const Environment& Form1::StartUpEnvironment() const {
    if (environment_) return *environment_;
    static const WindowModeEnvironment windowMode{};
    return windowMode;
}

void Form1::Form_Load() {
    if (!IsWinNT()) {
        prompter_.Show({.text = L"服务目录在NT操作系统\r\n\r\n不能运行",
                        .title = L"提示1.5",
                        .icon = PromptIcon::Error,
                        .buttons = PromptButtons::Ok});
        Close();  // the window is never shown
        return;
    }
    // A save killed half-way leaves its temporary file: it goes now.
    RemoveLeftoverTempFiles(ProfileFolder());
    // A command line belongs to the command-line mode: the window is not prepared.
    if (!StartUpEnvironment().CommandLine().empty()) {
        RunCommandLine();
        return;
    }
    PrepareWindow();
}

void Form1::PrepareWindow() {
    const Environment& environment = StartUpEnvironment();
    colors_ = LoadColorSettings(environment);
    ApplyListFont(colors_, table_.List1);
    const auto listBack = static_cast<COLORREF>(colors_.ColorSlot(kSlotPlainBack));
    for (ui::ListBox& column : table_.List1) column.SetBackColor(listBack);

    FillProfileList(ProfileFolder(), kProfileEnding);
    if (Combo4.ListCount() == 0) Command3[kOpen].SetEnabled(false);
    // Nothing acts on a service or saves a profile before the table is read.
    Command3[kSave].SetEnabled(false);
    Command2.SetEnabled(false);

    // The lists' items are painted in the user's colours by the frame that holds them.
    table_.Frame1.DrawItem = [this](const DRAWITEMSTRUCT& item) { return ListDrawProc(item, colors_); };
    RedrawWindow(table_.Frame1.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    table_.StartSync();
    FitToScreen(environment.ScreenWidthTwips());
}

void Form1::FitToScreen(int screenWidthTwips) {
    if (screenWidthTwips > 0 && Width() > screenWidthTwips) Move(0, 0, screenWidthTwips, Height());
}

void Form1::Form_Unload(bool& cancel) {
    if (work_.Active()) {
        // A profile run stops after its current row, a wait for services to
        // stop at once; the window closes then.
        work_.RequestClose();
        cancel = true;
        return;
    }
    // No timer outlives the window, and nothing paints it once it is going.
    table_.StopSync();
    actions_.StopPolling();
    if (watch_) watch_->Follow({});
    table_.Frame1.DrawItem = nullptr;
    CloseDialog();
}

}  // namespace varnicle
