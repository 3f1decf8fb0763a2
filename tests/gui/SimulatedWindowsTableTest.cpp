// The shown table over the simulated Windows machine: the marked start
// texts and the per-user types fit their columns, sort among the others
// and are found by the search.
#include "TableFixture.h"
#include "TestSeams.h"
#include "service/SvcCodes.h"
#include "support/SimulatedWindows.h"

#include <algorithm>
#include <set>

using namespace varnicle;
using namespace varnicle::test;

namespace {

// Runs the table's columns, sort and search against real list box controls filled from the
// simulated machine. SetUp puts the services into api before GetServiceList reads them, so each
// test starts with a full table. The tests then drive it by window messages alone and read the
// result back as column texts, where one index means the same row in every column.
class SimulatedWindowsTable : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        LoadSimulatedWindows(api);
        form.GetServiceList(-1);
    }
    std::set<std::wstring> Distinct(size_t c) const {
        const auto texts = Column(c);
        return {texts.begin(), texts.end()};
    }
    // The command carries only the menu item's id, so the column has to come from the click before
    // it.
    void OpenSearch(size_t column) {
        Click(column, 0);
        SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(view.SearchColumn().Id(), 0), 0);
    }
    // SendMessageW returns once a character is handled, so the search has seen the whole text when
    // this returns.
    void Type(const std::wstring& text) {
        for (wchar_t ch : text) SendMessageW(form.Table().Text2.Handle(), WM_CHAR, ch, 1);
    }
    // The row the search gives; the tests take a negative value as no hit.
    int Found() const { return ServiceTableTestSeam::SearchFrom(form.Table()); }
};

const std::wstring kDelayed = L"自动(延迟)";
const std::wstring kAutoTrigger = L"自动(触发)";
const std::wstring kManualTrigger = L"手动(触发)";

}  // namespace

TEST_F(SimulatedWindowsTable, MarkedStartsAndUserServiceTypesFitTheirColumns) {
    const auto starts = Distinct(kStartColumn);
    for (const std::wstring& text : {kDelayed, kAutoTrigger, kManualTrigger}) EXPECT_TRUE(starts.contains(text)) << text;
    const auto types = Distinct(kTypeColumn);
    for (const long long code : {80, 96, 208, 224}) EXPECT_TRUE(types.contains(SvcTypeText(code))) << code;

    // Drawn from the item's left edge in the list's font: every text ends
    // inside the list's client area (its own scroll bar excluded).
    for (const size_t c : {size_t{kStartColumn}, size_t{kTypeColumn}}) {
        HWND list = form.Table().List1[c].Handle();
        RECT client{};
        GetClientRect(list, &client);
        HDC dc = GetDC(list);
        // A fresh DC holds the system font, so without this the widths measured would not be those
        // of the list's own text.
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
        for (const std::wstring& text : Distinct(c)) {
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            const bool perUser = text == SvcTypeText(80) || text == SvcTypeText(96) || text == SvcTypeText(208) ||
                                 text == SvcTypeText(224);
            // Every start text must fit, but in the type column only the four per-user texts are
            // held to the width.
            if (c == kStartColumn || perUser) {
                EXPECT_LE(size.cx, client.right) << text << " in column " << c;
            }
        }
        SelectObject(dc, old);
        ReleaseDC(list, dc);
    }
}

TEST_F(SimulatedWindowsTable, SortOnTheStartColumnGroupsEachMarkedText) {
    // The sort is asked for by a right click on the column's heading: press, then release at the
    // same point.
    SendMessageW(form.Table().Label1[kStartColumn].Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 5));
    SendMessageW(form.Table().Label1[kStartColumn].Handle(), WM_RBUTTONUP, 0, MAKELPARAM(10, 5));
    const auto starts = Column(kStartColumn);
    ASSERT_EQ(starts.size(), api.services.size());
    EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end()));
    // Each text's rows stand together, the marked ones beside their start type.
    for (const std::wstring& text : {kDelayed, kAutoTrigger, kManualTrigger}) {
        const auto first = std::find(starts.begin(), starts.end(), text);
        // base() of the reverse hit is one past the last match: with matches in rows 3 to 5, first
        // is 3 and last is 6, so three matches are expected. A foreign text in between would lower
        // the count.
        const auto last = std::find(starts.rbegin(), starts.rend(), text).base();
        ASSERT_NE(first, starts.end()) << text;
        EXPECT_EQ(std::count(first, last, text), last - first) << text;
    }
    // The rows moved whole: a delayed row keeps its name.
    const auto names = Column(kNameColumn);
    const auto at = std::find(names.begin(), names.end(), L"MapsBroker") - names.begin();
    EXPECT_EQ(starts[static_cast<size_t>(at)], kDelayed);
}

TEST_F(SimulatedWindowsTable, SearchFindsMarkedStartsAndUserServiceTypes) {
    OpenSearch(kStartColumn);
    // The bracket keeps plain manual starts out, as their text goes on with spaces.
    Type(L"手动(");
    ASSERT_GE(Found(), 0);
    EXPECT_EQ(form.Table().List1[kStartColumn].List(Found()), kManualTrigger);
    EXPECT_EQ(form.Table().Label9.Text(), L"搜索相关服务");

    OpenSearch(kTypeColumn);
    Type(L"用户共享实");
    ASSERT_GE(Found(), 0);
    EXPECT_EQ(form.Table().List1[kTypeColumn].List(Found()), SvcTypeText(224));
    EXPECT_NE(form.Table().List1[kNameColumn].List(Found()).find(L"_18f113"), std::wstring::npos);
}
