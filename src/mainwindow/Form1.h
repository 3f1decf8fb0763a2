#pragma once
// The main window: the table of services in six column lists, the filter
// and action boxes, the progress and search panels, and the context menu.
// Controls keep their form names; arrays of controls are std::arrays.
#include "platform/Environment.h"
#include "platform/Prompter.h"
#include "properties/Form2.h"
#include "service/NTServiceControl.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Form.h"
#include "ui/Frame.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/PopupMenu.h"
#include "ui/ScrollBar.h"
#include "ui/Shape.h"
#include "ui/TextBox.h"
#include "ui/Timer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace varnicle {

// The caption: product name, four blanks, the maker's web log and address.
std::wstring MainWindowCaption();

class Form1 : public ui::Form {
public:
    Form1(NTServiceControl& services, Prompter& prompter);

    // Creates the window and every control at its design place (hidden
    // until Show).
    void Create();

    // Refills the table under the two filters and marks row `LastIndex`
    // when the new table has it.
    void GetServiceList(std::int32_t LastIndex);
    // The selected row, or -1 when no row counts as selected.
    std::int32_t LastIndex() const;

    // Table frame: headers, the six columns and the drag line.
    ui::Frame Frame1;
    std::array<ui::Label, 6> Label1;   // column headers
    std::array<ui::ListBox, 6> List1;  // type, name, description, path, state, start type
    ui::Button Command6;               // drag line of column resizing

    // Control frame.
    ui::Frame Frame2;
    ui::ComboBox Combo1;               // kind filter
    ui::Button Command1;               // reload; shows the row count
    ui::TextBox Text1;                 // detail box
    ui::ComboBox Combo2;               // state filter
    ui::ComboBox Combo3;               // state action
    ui::Button Command2;               // action button
    std::array<ui::Button, 2> Command3;  // save profile, open profile
    ui::ComboBox Combo4;               // profile name

    // Progress panel.
    ui::Frame Frame4;
    ui::Button Command5;               // cancel
    std::array<ui::Label, 2> Label5;
    std::array<ui::Shape, 2> Shape1;   // the bar's frame, the bar

    // Search panel.
    ui::Frame Frame5;
    ui::TextBox Text2;                 // search text
    std::array<ui::Button, 2> Command7;  // done, next
    ui::Label Label9;                  // result line
    ui::TextBox Text3;                 // instructions

    ui::ScrollBar HScroll1;
    ui::ScrollBar VScroll1;            // stands in for the last column's scroll bar
    ui::Timer Timer1;                  // column synchronisation, 30 ms
    ui::Timer Timer2;                  // state polling, 1 s

    ui::PopupMenu MainMenu;
    ui::MenuItem* moreinfo0 = nullptr;  // "属性及设置"
    ui::MenuItem* ChgSets0 = nullptr;   // "设置"
    ui::MenuItem* CState = nullptr;     // submenu of the state actions
    std::array<ui::MenuItem*, 5> Cserv{};
    ui::MenuItem* SearchColumn = nullptr;

    // Column synchronisation state.
    std::int32_t ActiveColumn = 0;
    std::int32_t MarkedRow = 0;

    // Start-up and closing (StartUp.cpp).
    // The surroundings the start-up reads: command line, program folder,
    // display settings, screen width. The program passes the real ones;
    // without them the window starts in window mode on the real system.
    void SetEnvironment(const Environment& environment) noexcept { environment_ = &environment; }
    // The table frame's own procedure while the list painter replaces it.
    WNDPROC OldFrameProc = nullptr;
    // What the start-up does in window mode: colours, buttons, painter, width.
    void PrepareWindow();

    // --- The six columns as one table: sync, row tips and menu, sorting,
    // search, layout (ColumnSync, RowTips, ColumnSort, ServiceSearch,
    // WindowLayout .cpp) ---
    // Clears the flags of row `markedRow`, flags `row` in every column but
    // `skipColumn` (-1: none) and stores `row` in `markedRow`; a negative
    // row changes nothing.
    void SelectRow(std::int16_t skipColumn, std::int32_t row, std::int32_t& markedRow);
    // The row of a column at a height (twips) within it, or -1 below the last row.
    std::int32_t RowAtPointer(const ui::ListBox& column, float y) const;
    // Sets the column's tooltip to the text of the row at `y` (or to
    // `defaultTip` below the last row) and returns that text (or nothing).
    std::wstring SetRowTip(ui::ListBox& column, float y, const std::wstring& defaultTip);
    // Sorts the table by a column in the order its header's Tag names.
    void SortColumns(int column);
    // Marks the next row (after `start`, wrapping) of the active column
    // whose text starts with the search text.
    void FindRow(std::int32_t start);
    // Places the table and the lower panel for the sideways scroll position.
    void ApplyHScroll();
    // Row of the last match; the next search starts after it.
    std::int32_t SearchFrom = 0;

private:
    void BindSyncEvents();
    void Timer1_Tick();
    void List1_MouseDown(int index, int button, float y);
    void List1_MouseUp(int index, float y);
    void List1_KeyDown(int index, int keyCode);
    void VScroll1_Change();

    void BindRowTipEvents();
    void List1_MouseMove(int index, float y);
    void Text1_MouseDown(int button);
    void PopUpRowMenu(int index, int button, float x, float y);

    void BindSortEvents();
    void Label1_MouseDown(int index, int button);
    void ClearSortMarks();

    void BindSearchEvents();
    void SearchColumn_Click();
    void Command7_Click(int index);

    void BindLayoutEvents();
    void Form_Resize();
    void ApplyColumnGeometry();
    void PlaceSearchPanel();
    void Label1_MouseMove(int index, int button, float x);
    void EndHeaderDrag(float x);
    // --- end of the table behaviours ---

public:
    // ---- Profiles: the list of profile files, saving, applying, the
    // command-line mode.
    // Puts the names of the files of `folder` (ending in a backslash) that end
    // in `ending` into the list of Combo4; offers to create a missing folder.
    void FillProfileList(const std::wstring& folder, const std::wstring& ending);
    // Writes the rows of the table to the profile at `path`; true when the
    // file was written (a cancelled run included), false when the user
    // declined to overwrite or a write failed (reported in a box).
    bool SaveProfile(const std::wstring& path);
    // Applies the profile at `path` to every service and shows the report;
    // true when the report lists no error.
    bool ApplyProfile(const std::wstring& path);
    // Runs the save or apply the command line asks for, without the window.
    void RunCommandLine();
    // The profile folder, ending in a backslash.
    std::wstring ProfileFolder() const;
    // 0; 1 when a save was declined or failed or an apply listed errors; 2
    // for a command line that is not understood.
    int ExitCode() const noexcept { return exitCode_; }
    bool CancelPressed = false;

private:
    void BindProfileEvents();
    void Command3_Click(int index);
    void Command3_MouseMove(int index);
    void Command5_Click();
    void SaveButton_Click();
    void OpenButton_Click();
    // Empties and refills the profile list, keeping the typed name and the
    // open button usable while the list holds a name (else the default name,
    // open disabled); true when it holds one.
    bool RefreshProfileList();
    void ShowProgressPanel();
    void StepProgressBar(int row, int step);
    void HideProgressPanel();
    void ReportWriteFailure(std::int32_t code);
    int exitCode_ = 0;

    void CreateTableFrame();
    void CreateControlFrame();
    void CreateProgressPanel();
    void CreateSearchPanel();
    void CreateWindowControls();
    void BindEvents();

    void Form_Load();
    void Combo1_Click();
    void Combo2_Click();
    void Command1_Click();

    NTServiceControl& services_;
    Prompter& prompter_;

    // Start-up and closing (StartUp.cpp).
    void BindStartUpEvents();
    void Form_Unload(bool& cancel);
    void FitToScreen(int screenWidthTwips);
    const Environment& StartUpEnvironment() const;
    const Environment* environment_ = nullptr;

    // ---- Service actions, state polling and the properties dialog ----
public:
    // Sends action State (0 start, 1 stop, 2 pause, 3 resume, 4 uninstall;
    // -1 counts as 0) to the service, reports a refusal, and otherwise shows
    // the outcome: a reload after an uninstall, else the state cell now and
    // again by Timer2's polling once the service reaches the aimed state.
    void ChangeSvcState(std::int32_t State, const std::wstring& SvcNamel);
    std::wstring ActionSvc;          // service of the last command
    std::int32_t ActionRow = 0;      // its row in the state column at the command
    std::int32_t ExpectedState = 0;  // the state the command aims at; 0 after an uninstall
    std::int32_t PollCount = 0;      // polls of the current run that did not find it

    // Shows a profile application's report in the dialog, its settings
    // frame hidden; the main window is disabled while it is open. With
    // commandLineRun the report closes itself after 30 s and its closing,
    // by the user or the countdown, closes the main window (ending the run)
    // instead of enabling it again.
    void ShowReport(const std::wstring& report, bool commandLineRun);
    // Closes the dialog if it is open (the main window's closing does).
    void CloseDialog();
    // The dialog of the latest opening, open or closed; null before the first.
    Form2* Dialog() const noexcept { return dialog_.get(); }

private:
    void BindStateActionEvents();
    void Combo3_Click();
    void Command2_Click();
    void Cserv_Click(int index);
    void RequestStateChange(bool fromActionBox, int index);
    void Timer2_Tick();

    void BindDialogEvents();
    void moreinfo_Click(int index);
    void ChgSets_Click(int index);
    Form2& NewDialog();
    void Dialog_Closed();

    std::unique_ptr<Form2> dialog_;
    bool reportEndsRun_ = false;
};

}  // namespace varnicle
