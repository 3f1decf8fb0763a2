#pragma once
// The report window of a profile run: the report in a text box and a close
// button, which in the command-line mode counts down and closes the window
// by itself. Ctrl+F shows a find row under the text, Ctrl+S saves the report
// as a text file. The window that opens it stays disabled while it is open.
#include "platform/Prompter.h"
#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/TextBox.h"
#include "ui/Timer.h"

#include <functional>
#include <string>

namespace varnicle {

// The report window's captions and a preview's first line.
inline constexpr wchar_t kReportCaption[] = L"系统服务配置";
inline constexpr wchar_t kPreviewCaption[] = L"预览 - 系统服务配置";
inline constexpr wchar_t kPreviewFirstLine[] = L"预览: 未更改任何服务。";

// How the report window presents a report.
struct ReportView {
    // A preview: the caption and the first line say that nothing was changed.
    bool preview = false;
    std::wstring saveName;  // the file name a save of the report offers
    std::wstring summary = {};  // shown above the text, in words; empty: no line
};

// What the report window needs of the window that opens it.
struct ReportWindowHost {
    ui::Form& owner;               // disabled while open; lends its icon
    std::function<void()> Closed;  // runs once the window has closed
};

class ReportWindow : public ui::Form {
public:
    ReportWindow(Prompter& prompter, ReportWindowHost host);

    // Creates the window, disables the owner and shows the report. With
    // `closeAfterSeconds` > 0 it counts down on its close button and closes
    // itself then (a right press on the button, a search or a save stops the
    // count). The owner is enabled again on closing unless
    // `ownerStaysDisabled`.
    void Open(const std::wstring& report, const ReportView& view, int closeAfterSeconds, bool ownerStaysDisabled);

    bool IsOpen() const { return Handle() != nullptr; }
    // Seconds left of the countdown; 0 when none runs.
    int SecondsLeft() const noexcept { return countdown_.Enabled() ? closeAfter_ - counted_ : 0; }

    ui::Label Summary;     // the counts in words, above the report
    ui::TextBox Text1;     // the report
    ui::Button Command2;   // close; shows the countdown
    // The find row (Ctrl+F): the text, "查找下一个", "找不到".
    ui::TextBox Text2;
    ui::Button Command3;
    ui::Label Label3;

private:
    friend struct ReportWindowTestSeam;

    void CreateControls();
    void Form_Resize();
    void Form_Unload();
    void Command2_MouseDown(int button);
    void Timer1_Tick();
    void StopCountdown();

    // The window's own keys: Ctrl+F, Ctrl+S, F3, and Enter and Esc in the
    // find row; true when the key was one of them.
    bool ReportKey(int key, int shift);
    void MakeFindRow();
    void PlaceFindRow();
    void ShowFindRow();
    void HideFindRow();
    bool InFindRow() const;
    // Selects the next match of the find row's text after the selection;
    // says "找不到" when there is none.
    void FindNext();
    // Asks where, then writes the report; a failure is said in a box.
    void SaveReport();

    Prompter& prompter_;
    ReportWindowHost host_;

    bool reenableOwnerOnClose_ = true;
    ReportView view_;
    ui::Timer countdown_;  // Timer1: the close countdown, 1 s
    int closeAfter_ = 0;   // seconds the countdown runs
    int counted_ = 0;      // seconds counted so far
};

}  // namespace varnicle
