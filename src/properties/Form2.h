#pragma once
// The properties and settings dialog: the full configuration of one service
// as labelled lines and the change of its service type, start type and error
// control. Opened full, as a compact borderless settings panel, or with its
// settings frame hidden as the report window of a profile application. The
// window that opens it stays disabled while it is open.
#include "platform/Prompter.h"
#include "service/NTServiceControl.h"
#include "service/SvcConfig.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Form.h"
#include "ui/Frame.h"
#include "ui/Label.h"
#include "ui/TextBox.h"
#include "ui/Timer.h"

#include <array>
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
};

// What the dialog needs of the window that opens it.
struct Form2Host {
    ui::Form& owner;                      // disabled while open; lends its icon and, to the panel, its corner
    std::function<void()> RefreshTable;   // reload the owner's table keeping its selected row
    std::function<void()> Closed;         // runs once the dialog has closed
};

class Form2 : public ui::Form {
public:
    Form2(NTServiceControl& services, Prompter& prompter, Form2Host host);

    // The three uses. Each creates the window, disables the owner and shows it.
    // The full dialog: the service's configuration and its settings.
    void OpenDetails(const std::wstring& service);
    // The compact settings panel: borderless, at the owner's top-left corner.
    void OpenSettingsPanel(const std::wstring& service);
    // The report of a profile application, its settings frame hidden. With
    // `closeAfterSeconds` > 0 it counts down on its close button and closes
    // itself then (a right press on the button, a search or a save stops the
    // count). The owner is enabled again on closing unless
    // `ownerStaysDisabled`. Ctrl+F shows a find row, Ctrl+S saves the report
    // as a text file.
    void OpenReport(const std::wstring& report, const ReportView& view, int closeAfterSeconds,
                    bool ownerStaysDisabled);

    bool IsOpen() const { return Handle() != nullptr; }
    const std::wstring& SvcName() const noexcept { return svcName_; }
    bool SettingsOnly() const noexcept { return settingsOnly_; }
    // Seconds left of the report's countdown; 0 when none runs.
    int SecondsLeft() const noexcept { return countdown_.Enabled() ? closeAfter_ - counted_ : 0; }

    ui::Label Label1;                    // the service name
    ui::TextBox Text1;                   // the details
    ui::Frame Frame1;                    // the settings
    std::array<ui::Label, 3> Label2;
    std::array<ui::ComboBox, 3> Combo1;  // service type, start type, error control
    std::array<ui::Button, 3> Command2;  // refresh, close, the report's close
    ui::Button Command1;                 // apply
    // The report's find row (Ctrl+F): the text, "查找下一个", "找不到".
    ui::TextBox Text2;
    ui::Button Command3;
    ui::Label Label3;

private:
    friend struct Form2TestSeam;

    // Creates the window (hidden), disables the owner, reads the service's
    // configuration and fills the dialog.
    void LoadDialog();
    void MakeCompactPanel();
    void CreateControls();
    void Form_Load();
    void Form_Resize();
    void RemoveBorder();
    void Form_Unload();
    void FillDialog();
    void Command1_Click();
    void Command2_Click(int index);
    void Command2_MouseDown(int index, int button);
    void Timer1_Tick();
    void Refresh();

    // The report window's own keys: Ctrl+F, Ctrl+S, F3, and Enter and Esc in
    // the find row; true when the key was one of them.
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
    void StopCountdown();

    NTServiceControl& services_;
    Prompter& prompter_;
    Form2Host host_;

    std::wstring svcName_;
    bool settingsOnly_ = false;
    bool reenableOwnerOnClose_ = true;
    bool reportMode_ = false;
    ReportView view_;
    SvcConfig config_;          // the record read at loading and at every refresh
    ui::Timer countdown_;       // Timer1: the report's close countdown, 1 s
    int closeAfter_ = 0;        // seconds the countdown runs
    int counted_ = 0;           // seconds counted so far
};

}  // namespace varnicle
