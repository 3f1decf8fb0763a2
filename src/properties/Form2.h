#pragma once
// The properties and settings dialog: the full configuration of one service
// as labelled lines and the change of its service type, start type and error
// control, as a property sheet: 确定 (or Enter) applies what changed and
// closes, 设置 applies and stays, Esc and the close box close without
// applying. Opened full or as a small settings window captioned with the
// service's name. The window that opens it stays disabled while it is open.
// The type box offers only the types the manager takes for the service. A
// per-user instance takes no change at all: its boxes are read-only, and a
// line and a button lead to its template.
// (A profile run's report has a window of its own: properties/ReportWindow.h.)
#include "platform/Prompter.h"
#include "properties/ServiceSettings.h"
#include "service/NTServiceControl.h"
#include "service/SvcConfig.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Form.h"
#include "ui/Frame.h"
#include "ui/Label.h"
#include "ui/TextBox.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace varnicle {

// What the dialog needs of the window that opens it.
struct Form2Host {
    ui::Form& owner;                      // disabled while open; lends its icon
    std::function<void()> RefreshTable;   // reload the owner's table keeping its selected row
    std::function<void()> Closed;         // runs once the dialog has closed
    // The program runs with an administrator's full rights: a change refused
    // for rights is then the service's own refusal.
    bool elevated = false;
    // Marks the service's row in the owner's table (a per-user instance's
    // template); false when the table does not list it.
    std::function<bool(const std::wstring& service)> ShowService;
};

class Form2 : public ui::Form {
public:
    Form2(NTServiceControl& services, Prompter& prompter, Form2Host host);

    // The two uses. Each creates the window, disables the owner and shows it.
    // The full dialog: the service's configuration and its settings.
    void OpenDetails(const std::wstring& service);
    // The compact settings window: the settings alone, the service named in its caption.
    void OpenSettingsPanel(const std::wstring& service);

    bool IsOpen() const { return Handle() != nullptr; }
    const std::wstring& SvcName() const noexcept { return svcName_; }
    bool SettingsOnly() const noexcept { return settingsOnly_; }
    // The start type chosen in its box as a code; -1 when none is chosen.
    std::int32_t ChosenStartType() const;
    // Chooses the start type `code` in its box; false when the box does not offer it.
    bool ChooseStartType(std::int32_t code);

    ui::Label Label1;                    // the service name
    ui::TextBox Text1;                   // the details
    ui::Frame Frame1;                    // the settings
    std::array<ui::Label, 3> Label2;
    std::array<ui::ComboBox, 3> Combo1;  // service type, start type, error control
    ui::Label TemplateNote;              // a per-user instance: which template to change
    ui::Button GoToTemplate;             // marks the template's row in the table
    // Refresh, OK (apply and close), and a close that the settings frame covers.
    std::array<ui::Button, 3> Command2;
    ui::Button Command1;                 // apply

private:
    // Creates the window (hidden), disables the owner, reads the service's
    // configuration and fills the dialog.
    void LoadDialog();
    void CreateControls();
    void Form_Load();
    // The focus to the first box that takes a choice (the template's button,
    // for an instance).
    void FocusFirstBox();
    void Form_Resize();
    void Form_KeyPreview(int& key, int shift);
    void Form_Unload();
    void FillDialog();
    // Offers the service types the manager takes for the record's service.
    void FillServiceTypes();
    // Offers the start types of the record's service type, keeping the choice.
    void FillStartTypes();
    // A per-user instance's boxes are read-only, its template named.
    void ShowInstanceNote();
    void GoToTemplate_Click();
    void Command1_Click();
    void Command2_Click(int index);
    // Sends what the boxes changed and shows the refusal, if any; 0 or the
    // system error code. With `always`, sends even when nothing changed.
    std::int32_t Apply(bool always);
    void Refresh();

    NTServiceControl& services_;
    Prompter& prompter_;
    Form2Host host_;

    std::wstring svcName_;
    bool settingsOnly_ = false;
    SvcConfig config_;          // the record read at loading and at every refresh
    std::span<const StartTypeEntry> startTypes_;  // what the start type box offers, in order
    std::vector<ServiceTypeEntry> serviceTypes_;  // what the service type box offers, in order
};

}  // namespace varnicle
