// The main window at the monitor's scale: every control where its twips say
// at the window's DPI, rows as high as their font at that DPI plus 30 twips,
// and the row under the pointer the row painted there; nothing cut off or
// overlapping at the design size, maximised and at the smallest size.
// Checked at the DPI the prefix has, at 96 and 144 set in the prefix for a
// run of this program of its own, and after the window is told it moved to
// a monitor of 144 DPI.
#include "LayoutChecks.h"
#include "ListPaintSupport.h"
#include "WindowFixture.h"
#include "WindowPicture.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace varnicle;
using namespace varnicle::test;

namespace {

constexpr wchar_t kExpectDpiVariable[] = L"VARNICLE_EXPECT_DPI";
constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

struct DpiTest : WindowFixture<OverFakeManager, ScriptedSurroundings> {
    void SetUp() override {
        for (int i = 0; i < 20; ++i) api.services.push_back(MakeService(L"Service" + std::to_wstring(i)));
        form.Create();
        form.Show();
        form.GetServiceList(-1);
        ui::Form::DoEvents();
    }

    static RECT RectInParent(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        if (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)
            MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    // Every control of the window, and the window itself, where its twips
    // put it at `dpi`; fonts and rows of that DPI.
    void ExpectLaidOutAt(int dpi) {
        EXPECT_EQ(form.Dpi(), dpi);
        const RECT outer = RectInParent(form.Handle());
        EXPECT_EQ(outer.right - outer.left, ui::TwipsToPixels(form.Width(), dpi));
        EXPECT_EQ(outer.bottom - outer.top, ui::TwipsToPixels(form.Height(), dpi));
        std::vector<HWND> windows;
        EnumChildWindows(
            form.Handle(),
            [](HWND window, LPARAM list) -> BOOL {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&windows));
        int checked = 0;
        for (HWND window : windows) {
            const ui::Control* control = ui::Control::FromHandle(window);
            if (!control) continue;  // the parts of a native control
            ++checked;
            wchar_t cls[64]{};
            GetClassNameW(window, cls, 64);
            SCOPED_TRACE(testing::Message() << "control " << std::string(cls, cls + wcslen(cls)).c_str() << " at "
                                            << control->Left() << "," << control->Top());
            const ui::TwipsRect& t = control->Rect();
            const RECT px = RectInParent(window);
            EXPECT_EQ(control->Dpi(), dpi);
            EXPECT_EQ(px.left, ui::TwipsToPixels(t.left, dpi));
            EXPECT_EQ(px.top, ui::TwipsToPixels(t.top, dpi));
            EXPECT_EQ(px.right - px.left, ui::TwipsToPixels(t.width, dpi));
            // A combo box's window is as high as its closed box; its twips height includes the list.
            if (_wcsicmp(cls, L"ComboBox") != 0) {
                EXPECT_EQ(px.bottom - px.top, ui::TwipsToPixels(t.height, dpi));
            }
            LOGFONTW font{};
            ASSERT_TRUE(GetObjectW(control->FontHandle(), sizeof(font), &font));
            EXPECT_EQ(font.lfHeight, -std::lround(control->Font().size * static_cast<float>(dpi) / 72.0f));
        }
        EXPECT_GE(checked, 38) << "the 38 controls of the design, at least";
        for (const auto& column : form.Table().List1) {
            // One text line of the list's font at this DPI, plus 30 twips.
            const WindowDC dc(column.Handle());
            const SelectedObject select(dc.get(), column.FontHandle());
            TEXTMETRICW tm{};
            GetTextMetricsW(dc.get(), &tm);
            const int expected = ui::TwipsToPixels(ui::PixelsToTwips(tm.tmHeight, dpi) + 30, dpi);
            EXPECT_EQ(SendMessageW(column.Handle(), LB_GETITEMHEIGHT, 0, 0), expected);
        }
    }

    // The row the table's twips arithmetic finds under a pointer is the row
    // the list hit-tests there and the one painted as marked after a click.
    void ExpectRowUnderPointerIsPainted() {
        ui::ListBox& names = form.Table().List1[1];
        const int dpi = names.Dpi();
        const int rowTwips = names.ItemHeight();
        ASSERT_GT(rowTwips, 0);
        const int rowPixels = static_cast<int>(SendMessageW(names.Handle(), LB_GETITEMHEIGHT, 0, 0));
        for (int y = 0; y < rowPixels * 6; ++y) {
            const int byTwips = names.TopIndex() + ui::PixelsToTwips(y, dpi) / rowTwips;
            const auto hit = SendMessageW(names.Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(5, y));
            ASSERT_EQ(byTwips, LOWORD(hit)) << "pixel row " << y;
        }
        const int pointer = ui::TwipsToPixels(3 * rowTwips + rowTwips / 2, dpi);
        const LPARAM at = MAKELPARAM(10, pointer);
        SendMessageW(names.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(names.Handle(), WM_LBUTTONUP, 0, at);
        const WindowPixels pixels(names.Handle());
        RECT client{};
        GetClientRect(names.Handle(), &client);
        const RECT line{client.left + 2, pointer, client.right - 2, pointer + 1};
        EXPECT_EQ(pixels.Dominant(line), GetSysColor(COLOR_HIGHLIGHT));
        const RECT above{client.left + 2, pointer - rowPixels, client.right - 2, pointer - rowPixels + 1};
        EXPECT_EQ(pixels.Dominant(above), GetSysColor(COLOR_WINDOW));
    }

    void KeepScreenshot(const std::wstring& name) const { KeepWindowPicture(form.Handle(), name); }
};

TEST_F(DpiTest, ControlsRowsAndPaintingFollowTheWindowsDpi) {
    const int dpi = ui::WindowDpi(form.Handle());
    if (const wchar_t* expected = _wgetenv(kExpectDpiVariable)) {
        EXPECT_EQ(dpi, _wtoi(expected)) << "the prefix's DPI setting reached the program";
    }
    ExpectLaidOutAt(dpi);
    ExpectRowUnderPointerIsPainted();
    KeepScreenshot(L"main-window-" + std::to_wstring(dpi) + L"dpi.bmp");
}

// At the design size, maximised and at the smallest size the system allows,
// nothing is cut off or overlapping at the window's scale.
TEST_F(DpiTest, EverySizeShowsTheControlsWhole) {
    const int dpi = form.Dpi();
    {
        SCOPED_TRACE("design size");
        ExpectNothingCutOffOrOverlapping(form);
    }
    ShowWindow(form.Handle(), SW_MAXIMIZE);
    ui::Form::DoEvents();
    ASSERT_TRUE(IsZoomed(form.Handle()));
    {
        SCOPED_TRACE("maximised");
        ExpectLaidOutAt(dpi);
        ExpectNothingCutOffOrOverlapping(form);
    }
    KeepScreenshot(L"main-window-maximised-" + std::to_wstring(dpi) + L"dpi.bmp");
    ShowWindow(form.Handle(), SW_RESTORE);
    SetWindowPos(form.Handle(), nullptr, 0, 0, 1, 1, SWP_NOZORDER | SWP_NOACTIVATE);
    ui::Form::DoEvents();
    {
        SCOPED_TRACE("smallest");
        EXPECT_EQ(form.Height(), 3400);
        ExpectNothingCutOffOrOverlapping(form);
    }
    KeepScreenshot(L"main-window-smallest-" + std::to_wstring(dpi) + L"dpi.bmp");
}

TEST_F(DpiTest, MovedToAMonitorOfAnotherScaleTheWindowIsConvertedAgain) {
    const int from = form.Dpi();
    const int to = from * 3 / 2;
    RECT before{};
    GetWindowRect(form.Handle(), &before);
    RECT suggested{before.left, before.top, before.left + MulDiv(before.right - before.left, to, from),
                   before.top + MulDiv(before.bottom - before.top, to, from)};
    SendMessageW(form.Handle(), ui::kDpiChanged, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
    ui::Form::DoEvents();
    RECT after{};
    GetWindowRect(form.Handle(), &after);
    EXPECT_TRUE(EqualRect(&after, &suggested));
    EXPECT_EQ(form.Rect().width, 11880) << "the twips stay";
    ExpectLaidOutAt(to);
    ExpectRowUnderPointerIsPainted();
    ExpectNothingCutOffOrOverlapping(form);
}

// Sets the prefix's DPI for the programs started while it lives.
class ScopedPrefixDpi {
public:
    explicit ScopedPrefixDpi(DWORD dpi) {
        DWORD size = sizeof(previous_);
        hadValue_ = RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &previous_,
                                 &size) == ERROR_SUCCESS;
        RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", REG_DWORD, &dpi, sizeof(dpi));
    }
    ~ScopedPrefixDpi() {
        if (hadValue_) {
            RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", REG_DWORD, &previous_, sizeof(previous_));
        } else {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels");
        }
    }
    ScopedPrefixDpi(const ScopedPrefixDpi&) = delete;
    ScopedPrefixDpi& operator=(const ScopedPrefixDpi&) = delete;

private:
    DWORD previous_ = 0;
    bool hadValue_ = false;
};

// Runs one test of this program in a process of its own; its exit code.
std::optional<DWORD> RunOwnTest(const std::wstring& filter, const std::wstring& expectDpi) {
    wchar_t self[MAX_PATH]{};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(self) + L"\" --gtest_filter=" + filter;
    SetEnvironmentVariableW(kExpectDpiVariable, expectDpi.c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableW(kExpectDpiVariable, nullptr);
    if (!started) return std::nullopt;
    std::optional<DWORD> result;
    if (WaitForSingleObject(process.hProcess, 100000) == WAIT_OBJECT_0) {
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code)) result = code;
    } else {
        TerminateProcess(process.hProcess, 99);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

TEST(DpiSettingTest, WindowIsLaidOutAt96And144DpiOfThePrefix) {
    for (DWORD dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        const ScopedPrefixDpi setting(dpi);
        const auto code = RunOwnTest(
            L"DpiTest.ControlsRowsAndPaintingFollowTheWindowsDpi:DpiTest.EverySizeShowsTheControlsWhole",
            std::to_wstring(dpi));
        ASSERT_TRUE(code.has_value()) << "the run did not end";
        EXPECT_EQ(*code, 0u);
    }
}

}  // namespace
