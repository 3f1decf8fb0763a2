#pragma once
// The main window: the table of services, the filter and action boxes, the
// progress panel and the context menu; it loads the table, acts on the
// services, runs profile saves and applies, and hosts the dialog and the
// report window. Controls keep their form names; arrays of controls are
// std::arrays. They are the window's own: tests reach them through
// Form1View (tests/gui/Form1View.h).
#include "listpaint/ListBackColor.h"
#include "mainwindow/ProfileRuns.h"
#include "mainwindow/ProgressPanel.h"
#include "mainwindow/ServiceActions.h"
#include "mainwindow/WindowWork.h"
#include "mainwindow/ServiceTable.h"
#include "platform/Environment.h"
#include "platform/Prompter.h"
#include "properties/Form2.h"
#include "properties/ReportWindow.h"
#include "service/NTServiceControl.h"
#include "service/StatusWatch.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Form.h"
#include "ui/Frame.h"
#include "ui/Label.h"
#include "ui/PopupMenu.h"
#include "ui/PostedCall.h"
#include "ui/Shape.h"
#include "ui/TextBox.h"
#include "ui/ThrottledUpdate.h"
#include "ui/Timer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace varnicle {

// The caption: product name, four blanks, the maker's web log and address.
std::wstring MainWindowCaption();

// The empty table's line, before the first read and after one that listed none.
inline constexpr wchar_t kEmptyBeforeRead[] = L"表格为空: 按 F5 或单击“读取服务”列出本机的服务。";
inline constexpr wchar_t kEmptyAfterRead[] = L"没有符合所选类型和状态的服务。";

class Form1 : public ui::Form, private ProfileRunHost, private ServiceActionHost {
public:
    Form1(NTServiceControl& services, Prompter& prompter);

    // Creates the window and every control at its design place (hidden
    // until Show).
    void Create();
    // The surroundings the start-up reads: command line, program folder,
    // display settings, screen width. The program passes the real ones;
    // without them the window starts in window mode on the real system.
    void SetEnvironment(const Environment& environment) noexcept { environment_ = &environment; }
    // The console companion's command-line mode: an apply's report goes to
    // standard output where the program has one, not to the report window
    // (a console needs no window that closes after 30 s).
    void SetReportsToStandardOutput(bool toStandardOutput) noexcept { reportsToStandardOutput_ = toStandardOutput; }

    // Refills the table under the two filters and marks the service of row
    // `LastIndex` again (its nearest neighbour when it is gone; a row the
    // old table did not have counts in the new one), the focus staying in
    // the table. While the rows are read the window paints
    // (its old rows) and runs no handler; a long read counts them; a close
    // asked for meanwhile ends the read, the old rows kept. The rows
    // come in the manager's order unless `order` keeps the table's sort.
    void GetServiceList(std::int32_t LastIndex,
                        ServiceTable::RefillOrder order = ServiceTable::RefillOrder::Manager);
    // The selected row, or -1 when no row counts as selected.
    std::int32_t LastIndex() const { return table_.LastIndex(); }

    // From now on, while the window is shown, the state cell of each row in
    // view follows its service through the manager's notifications, asked
    // through the port the table is read through (the program turns this on;
    // without it the cells show the states as last read).
    void FollowStates();

    // Sends action State (0 start, 1 stop, 2 pause, 3 resume, 4 uninstall;
    // -1 counts as 0) to the service, reports a refusal, and otherwise shows
    // the outcome: a reload after an uninstall, else the state cell now and
    // again by Timer2's polling once the service reaches the aimed state.
    void ChangeSvcState(std::int32_t State, const std::wstring& SvcName) { actions_.ChangeSvcState(State, SvcName); }

    // Profiles. `path` is the profile's full path.
    // Writes the table's rows to the profile, replacing the old one whole
    // once every row is in; a failure is reported in a box.
    SaveOutcome SaveProfile(const std::wstring& path) { return runs_.Save(path); }
    // Applies the profile to every service (a preview sends nothing) and
    // shows the report. From the window it first asks whether to make the
    // changes (No ends it, nothing changed). Before the first change it
    // saves the start types as an undo point. In the command-line mode the report window closes
    // itself after 30 s and its closing ends the program; a check's report
    // goes to standard output when there is one.
    ApplyOutcome ApplyProfile(const std::wstring& path, RunMode mode = RunMode::Window,
                              ApplyKind kind = ApplyKind::Apply) {
        return runs_.Apply(path, mode, kind);
    }
    // Writes the profile as an Ansible playbook beside it (PlaybookPathFor),
    // whole. In the window an existing playbook is asked about first and the
    // written one is named in a box; an unreadable profile or a failed write
    // is reported in a box in either mode, and nothing is written.
    ExportOutcome ExportProfile(const std::wstring& path, RunMode mode = RunMode::Window) {
        return runs_.Export(path, mode);
    }
    // Puts the names of the files of `folder` (ending in a backslash) that end
    // in `ending` into the list of Combo4; offers to create a missing folder.
    void FillProfileList(const std::wstring& folder, const std::wstring& ending);
    // The profile folder, ending in a backslash.
    std::wstring ProfileFolder() const { return runs_.Folder(); }
    // Of the command-line mode: 0 done (a check: all match); 1 a name that
    // leaves the profile folder, a save not written whole (and the apply
    // beside it not made), a profile that cannot be read, an apply that
    // listed errors, an export that wrote nothing (a check: an entry not
    // recognised); 2 a command line that is not understood; 3 a check that
    // found a service that would change.
    int ExitCode() const noexcept { return exitCode_; }

    // The dialog of the latest opening, open or closed; null before the first.
    Form2* Dialog() const noexcept { return dialog_.get(); }
    // The report window of the latest profile run, open or closed; null before the first.
    ReportWindow* Report() const noexcept { return report_.get(); }
    // Closes the dialog or the report window, whichever is open (the main
    // window's closing does).
    void CloseDialog();

    // (Also what a profile run and a service action reach the table through.)
    ServiceTable& Table() noexcept override { return table_; }
    const ServiceTable& Table() const noexcept { return table_; }

    static constexpr size_t kSave = 0, kOpen = 1;  // the profile buttons Command3

private:
    friend struct Form1TestSeam;
    friend class Form1View;

    // Control frame.
    ui::Frame Frame2;
    ui::ComboBox Combo1;               // kind filter
    ui::Button Command1;               // reload; shows the row count
    ui::Label DetailLabel;             // names the detail box
    ui::Label EmptyTableLine;          // over an empty table: what lists the services
    ui::TextBox Text1;                 // detail box
    ui::ComboBox Combo2;               // state filter
    ui::ComboBox Combo3;               // state action
    ui::Button Command2;               // action button
    std::array<ui::Button, 2> Command3;  // [kSave] save profile, [kOpen] open profile
    ui::ComboBox Combo4;               // profile name

    // Progress panel.
    ui::Frame Frame4;
    ui::Button Command5;               // cancel
    std::array<ui::Label, 2> Label5;   // step line, service name
    std::array<ui::Shape, 2> Shape1;   // the bar's frame, the bar

    ui::Timer Timer2;                  // state polling, 1 s

    ui::PopupMenu MainMenu;
    ui::MenuItem* moreinfo0 = nullptr;  // "属性及设置"
    ui::MenuItem* ChgSets0 = nullptr;   // "设置"
    ui::MenuItem* CState = nullptr;     // submenu of the state actions
    std::array<ui::MenuItem*, 6> Cserv{};
    ui::MenuItem* SearchColumn = nullptr;
    ui::MenuItem* CopyRows = nullptr;   // "复制": the marked rows as a table
    ui::MenuItem* ExportListItem = nullptr;  // "导出列表": every row shown, as a CSV file

    ui::PopupMenu OpenMenu;             // the open button's right-press menu
    ui::MenuItem* PreviewItem = nullptr;  // "预览更改 (不应用)"
    ui::MenuItem* ExportItem = nullptr;   // "导出为 Ansible playbook"

    // Form1.cpp: creation and wiring, the filters and the reload.
    void CreateControlFrame();
    void CreateProgressPanel();
    void CreateMenu();
    void BindEvents();
    void Combo1_Click();
    void Combo2_Click();
    void Command1_Click();
    void Text1_MouseDown(int button);

    // The focus, the keyboard's reach and the window's least size (Form1.cpp,
    // PropertiesDialog.cpp, WindowLayout.cpp).
    // Whether the focus is in a filter box (choosing from it reloads the table).
    bool FocusInFilter() const;
    // The open button's menu from the keyboard (the key is then swallowed).
    void OpenMenuByKey(int& key, int shift);
    // Whether the window is asked to close (a reload then ends its reading).
    bool CloseAsked() const;
    // The least outer width that shows every control of the lower panel.
    int MinimumWidth() const;
    HWND focusBeforeDialog_ = nullptr;  // where the focus goes back when the dialog closes

    // StartUp.cpp: start-up and closing.
    void Form_Load();
    void PrepareWindow();
    void FitToScreen(int screenWidthTwips);
    void Form_Unload(bool& cancel);
    const Environment& StartUpEnvironment() const;

    // WindowLayout.cpp
    void BindLayoutEvents();
    void Form_Resize();
    void ApplyHScroll();
    void PlaceSearchPanel();

    // StateActions.cpp: the action box, the button and the menu's items.
    void BindStateActionEvents();
    void Combo3_Click();
    // The service of the current row, or nothing.
    std::wstring SelectedService() const;
    // Greys the menu's state items that cannot apply to menuService_ now.
    void FitStateItems();
    // ListExport.cpp: asks where, then writes every row shown as a CSV file.
    void ExportList();
    // EmptyTableLine.cpp: the line says what lists the services until a
    // read, then shows only while a read listed none.
    void CreateEmptyTableLine();
    void ShowEmptyTableLine();

    // LiveStates.cpp: the state cells of the rows in view follow their services.
    void ShowNotifiedState(const std::wstring& service, std::int32_t state);

    // PropertiesDialog.cpp: the dialog, the settings panel and the report.
    void BindDialogEvents();
    // A new dialog or report window; the one open before is closed. A
    // report that `endsRun` closes the main window with it.
    Form2& NewDialog();
    ReportWindow& NewReport(bool endsRun);
    void Dialog_Closed();

    // ProfileList.cpp: the profile buttons, their menu and the profile list;
    // CommandLine.cpp: the command-line mode. The runs are ProfileRuns'.
    void BindProfileEvents();
    void Command3_MouseMove(size_t index);
    void SaveButton_Click();
    void OpenButton_Click();
    void PreviewItem_Click();
    void ExportItem_Click();
    // Empties and refills the profile list, keeping the typed name and the
    // open button usable while the list holds a name (else the default name,
    // open disabled); true when it holds one.
    bool RefreshProfileList();
    // True when the name box's `name` stays in the profile folder; else says
    // so in a box (and nothing is to be done with it).
    bool AcceptProfileName(const std::wstring& name);
    // Runs the save or apply the command line asks for, without the window.
    void RunCommandLine();

    NTServiceControl& services_;
    Prompter& prompter_;
    const Environment* environment_ = nullptr;

    ColorScheme colors_;   // loaded at start-up in the window mode; outlives the table that paints with it
    ServiceTable table_;
    int exitCode_ = 0;

    // What a profile run and a service action need of the window.
    const Environment& Surroundings() const override { return StartUpEnvironment(); }
    // A refusal for rights is the service's own where the program runs as a member of Administrators.
    bool Elevated() const override { return StartUpEnvironment().Administrator(); }
    HWND Window() const override { return Handle(); }
    ProgressPanel& Panel() override { return panel_; }
    std::pair<std::wstring, std::wstring> FilterTexts() const override { return {Combo1.Text(), Combo2.Text()}; }
    void ReadEveryService() override;
    void ReadTableAfterRun() override { GetServiceList(-1); }
    void ReadTableAsShown() override { GetServiceList(LastIndex(), ServiceTable::RefillOrder::KeepSort); }
    void SetControlsEnabled(bool enabled) override { Frame2.SetEnabled(enabled); }
    void FollowRowsInView() override;
    void ShowReport(const std::wstring& report, RunMode mode, const ReportAbout& about) override;
    void ServeQueue() override { DoEvents(); }
    void Reload(std::int32_t row) override { GetServiceList(row); }

    WindowWork work_;      // the profile run or the service action's wait going on, if any
    ProgressPanel panel_{{*this, Frame4, Label5, Shape1}};
    ProfileRuns runs_{services_, prompter_, *this, work_};
    ServiceActions actions_{services_, prompter_, *this, work_, Timer2};

    // Set by FollowStates (LiveStates.cpp): the watch, the call that drains
    // its notices outside the manager's callback, and the drivers' poll.
    std::unique_ptr<ui::PostedCall> drainNotices_;
    ui::Timer driverPoll_;
    std::unique_ptr<StatusWatch> watch_;

    std::unique_ptr<Form2> dialog_;
    std::unique_ptr<ReportWindow> report_;
    bool reportsToStandardOutput_ = false;
    std::wstring lastReport_;  // the text of the latest report shown (the command line says why a run failed)
    std::wstring menuService_;  // the service whose row opened the context menu
};

}  // namespace varnicle
