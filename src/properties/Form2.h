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

// What the dialog needs of the window that opens it.
struct Form2Host {
    ui::Form& owner;                      // disabled while open; lends its icon and, to the panel, its corner
    std::function<void()> RefreshTable;   // reload the owner's table keeping its selected row
    std::function<void()> Closed;         // runs once the dialog has closed
};

class Form2 : public ui::Form {
public:
    Form2(NTServiceControl& services, Prompter& prompter, Form2Host host);

    // Set by whoever opens the dialog, before LoadDialog.
    std::wstring SvcName;
    bool SettingsOnly = false;           // the compact settings panel
    bool ReenableOwnerOnClose = true;    // false for the report that ends a command-line run

    // Creates the window (hidden), disables the owner, reads the service's
    // configuration and fills the dialog. Show() then shows it.
    void LoadDialog();
    // Borderless, at the owner's top-left corner, no caption.
    void MakeCompactPanel();
    bool IsOpen() const { return Handle() != nullptr; }

    ui::Label Label1;                    // the service name
    ui::TextBox Text1;                   // the details
    ui::Frame Frame1;                    // the settings
    std::array<ui::Label, 3> Label2;
    std::array<ui::ComboBox, 3> Combo1;  // service type, start type, error control
    std::array<ui::Button, 3> Command2;  // refresh, close, the report's close
    ui::Button Command1;                 // apply
    ui::Timer Timer1;                    // the report's close countdown, 1 s

    // The record read at loading and at every refresh.
    SvcConfig Config;

private:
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

    NTServiceControl& services_;
    Prompter& prompter_;
    Form2Host host_;
};

}  // namespace varnicle
