// The main window's start-up and closing: the window prepared with the
// user's colours, the list painter and the column synchronisation, a command
// line leaving it unprepared, the width fitted to a narrow screen, and the
// painter and timers let go on closing.
#include <algorithm>

#include "ListPaintSupport.h"
#include "WindowFixture.h"
#include "service/SvcCodes.h"
#include "MenuDriving.h"
#include "TableDriving.h"
#include "TestSeams.h"

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct StartUpTest : WindowFixture<OverFakeManager, ScriptedSurroundings> {
    void SetUp() override {
        api.services = {MakeService(L"Alpha"), MakeService(L"Beta")};
        form.Create();
    }
    void Start() {
        form.Show();
        ui::Form::DoEvents();
    }
    bool Painting() const { return static_cast<bool>(form.Table().Frame1.DrawItem); }
    bool AnyTimerRuns() const { return form.Table().Timer1.Enabled() || view.Timer2().Enabled(); }
    // Closes the window; true when, once Unload ran, the painter was let go
    // and no timer ran any more.
    bool CloseLeavesNothingRunning() {
        bool quiet = false;
        auto unload = form.Unload;
        form.Unload = [&](bool& cancel) {
            if (unload) unload(cancel);
            quiet = !Painting() && !AnyTimerRuns();
        };
        form.Close();
        return quiet;
    }
};

TEST_F(StartUpTest, WindowModePreparesColoursButtonsAndPainterAndClosingRestoresTheFrame) {
    settings.Set(L"Color Set", L"YES");
    settings.Set(L"Color 20", std::to_wstring(RGB(240, 230, 200)));
    settings.Set(L"Color 22", L"1");
    Start();
    EXPECT_EQ(Form1TestSeam::Colors(form).ColorSlot(20), static_cast<std::int32_t>(RGB(240, 230, 200)));
    for (const auto& column : form.Table().List1) EXPECT_EQ(column.BackColor(), RGB(240, 230, 200));
    EXPECT_FALSE(view.Command2().Enabled());
    EXPECT_FALSE(view.Command3(0).Enabled());
    EXPECT_FALSE(view.Command3(1).Enabled());  // no profile to open
    EXPECT_TRUE(Painting());
    EXPECT_TRUE(form.Table().Timer1.Enabled()) << "the columns are kept in step";
    EXPECT_EQ(form.Width(), 11880) << "a screen wide enough leaves the width alone";
    EXPECT_TRUE(IsWindowVisible(form.Handle()));

    form.GetServiceList(-1);
    SelectRow(form, 0);
    SendMessageW(view.Command2().Handle(), BM_CLICK, 0, 0);  // starts Alpha: Timer2 polls
    ASSERT_TRUE(view.Timer2().Enabled());
    EXPECT_TRUE(CloseLeavesNothingRunning());
    EXPECT_EQ(form.Handle(), nullptr);
}

TEST_F(StartUpTest, ClosingTheWindowClosesAnOpenDialog) {
    Start();
    form.GetServiceList(-1);
    ChooseFromRowMenu(form, 1, view.moreinfo0());
    ASSERT_NE(form.Dialog(), nullptr);
    ASSERT_TRUE(form.Dialog()->IsOpen());
    // Closed by the main window's closing itself, not only destroyed with it afterwards.
    bool openAfterUnload = true;
    auto unload = form.Unload;
    form.Unload = [&](bool& cancel) {
        unload(cancel);
        openAfterUnload = form.Dialog()->IsOpen();
    };
    form.Close();
    EXPECT_FALSE(openAfterUnload);
    EXPECT_EQ(form.Handle(), nullptr);
}

TEST_F(StartUpTest, MissingBackColourKeyGivesBlackLists) {
    settings.Set(L"Color Set", L"YES");
    Start();
    form.GetServiceList(-1);  // rows of the table over the list's own background
    const WindowPixels pixels(form.Table().List1[2].Handle());
    RECT client{};
    GetClientRect(form.Table().List1[2].Handle(), &client);
    EXPECT_EQ(pixels.Dominant(client), RGB(0, 0, 0));
}

TEST_F(StartUpTest, CommandLineLeavesTheWindowUnprepared) {
    const TempProgramEnvironment elsewhere;  // the command line's save goes there
    environment.programFolder = elsewhere.programFolder;
    environment.commandLine = L"Save=CurrentConfiguration.ini";
    environment.screenWidthTwips = 6000;
    settings.Set(L"Color Set", L"YES");
    settings.Set(L"Color 00", L"4242");
    Start();
    EXPECT_EQ(Form1TestSeam::Colors(form), ColorScheme{}) << "display settings not loaded";
    for (const auto& column : form.Table().List1) EXPECT_EQ(column.BackColor(), RGB(255, 255, 255));
    EXPECT_FALSE(Painting());
    EXPECT_FALSE(AnyTimerRuns()) << "no column synchronisation without the window";
    // The command-line mode ran instead: it saved and ended the program.
    EXPECT_TRUE(FileExists(ProfilePathIn(elsewhere, L"CurrentConfiguration.ini")));
    EXPECT_EQ(form.Handle(), nullptr);
    EXPECT_EQ(view.Combo4().ListCount(), 0) << "no profile list";
    EXPECT_EQ(form.Width(), 11880) << "no width check";
}

TEST_F(StartUpTest, DesignWiderThanTheScreenIsNarrowedToItAtTheTopLeft) {
    struct Case {
        int screen;
        bool narrowed;
    };
    for (const Case c : {Case{9000, true}, Case{11880, false}}) {
        SCOPED_TRACE(c.screen);
        Form1 window{services, prompter};
        environment.screenWidthTwips = c.screen;
        window.SetEnvironment(environment);
        window.Create();
        const ui::TwipsRect design = window.Rect();
        window.Show();
        if (c.narrowed) {
            EXPECT_EQ(window.Rect(), (ui::TwipsRect{0, 0, 9000, design.height}));
            RECT placed{};
            GetWindowRect(window.Handle(), &placed);
            EXPECT_EQ(placed.left, 0);
            EXPECT_EQ(placed.top, 0);
            EXPECT_EQ(placed.right - placed.left, ui::TwipsToPixels(9000, window.Dpi()));
        } else {
            EXPECT_EQ(window.Rect(), design);
        }
    }
}

TEST_F(StartUpTest, LoadedTableIsPaintedInTheUsersColours) {
    Start();  // nothing stored: the built-in set, mode 1
    form.GetServiceList(-1);
    ASSERT_EQ(form.Table().List1[4].List(0), SvcStateText(1));
    const WindowPixels pixels(form.Table().List1[4].Handle());
    RECT row{};
    SendMessageW(form.Table().List1[4].Handle(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    // The start-type column lies over the state column's right edge: look
    // only at the part of the row that is the state column's own.
    RECT neighbour{};
    GetWindowRect(form.Table().List1[5].Handle(), &neighbour);
    MapWindowPoints(HWND_DESKTOP, form.Table().List1[4].Handle(), reinterpret_cast<POINT*>(&neighbour), 2);
    row.right = std::min(row.right, neighbour.left);
    EXPECT_EQ(pixels.Dominant(row), GetSysColor(COLOR_WINDOW));
    EXPECT_GE(pixels.Blends(row, GetSysColor(COLOR_WINDOW), RGB(192, 0, 0)), 5) << "\"停止  \" in slot 1's colour";
    EXPECT_EQ(pixels.Blends(row, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT)), 0);
}

}  // namespace
