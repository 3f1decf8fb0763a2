// What the dialog's apply sends for each choice of the three boxes against
// the record it shows: a setting left as it is, or no entry chosen, goes as
// no change (-1), so applying never alters what the user did not touch.
#include "properties/ServiceSettings.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

using namespace varnicle;

namespace {

SvcConfig Record(const wchar_t* type, const wchar_t* start, const wchar_t* error) {
    SvcConfig config;
    config.ServiceType = type;
    config.StartType = start;
    config.ErrorControl = error;
    return WithDefaults(config);
}

}  // namespace

TEST(ServiceSettings, ApplySendsOnlyWhatTheBoxesChange) {
    struct Case {
        const char* label;
        SvcConfig record;
        int type;
        std::int32_t start;  // the start type's code
        int error;
        std::int32_t sentType, sentStart, sentError;
    };
    const SvcConfig own = Record(L"16", L"2", L"1");
    const Case cases[] = {
        {"untouched", own, 4, 2, 1, -1, -1, -1},
        {"start only", own, 4, 4, 1, -1, 4, -1},
        {"all three", own, 5, 3, 0, 32, 3, 0},
        {"no entries chosen", own, -1, -1, -1, -1, -1, -1},
        {"type outside the box, untouched", Record(L"80", L"3", L"1"), -1, 3, 1, -1, -1, -1},
        {"type outside the box, an entry picked", Record(L"80", L"3", L"1"), 0, 3, 1, 1, -1, -1},
        // An unreadable record: its start type counts as 0.
        {"unreadable record", Record(L"", L"", L""), -1, 0, 2, -1, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const SettingsChange change = ChangeFor(c.record, c.type, c.start, c.error);
        EXPECT_EQ(change.serviceType, c.sentType);
        EXPECT_EQ(change.startType, c.sentStart);
        EXPECT_EQ(change.errorControl, c.sentError);
    }
}

TEST(ServiceSettings, BoxEntriesAndCodesMapBothWays) {
    const std::pair<int, std::int32_t> table[] = {{0, 1}, {1, 2}, {2, 4}, {3, 8}, {4, 16}, {5, 32}, {6, 272}, {7, 288}};
    for (auto [index, code] : table) {
        EXPECT_EQ(ServiceTypeIndex(std::to_wstring(code)), index);
        EXPECT_EQ(ServiceTypeCode(index), code);
    }
    for (const wchar_t* code : {L"80", L"0", L"", L"未知", L"16x"}) EXPECT_EQ(ServiceTypeIndex(code), -1) << code;
    EXPECT_EQ(ServiceTypeCode(8), -1);
    EXPECT_EQ(LeadingNumber(L"12abc"), 12);
    EXPECT_EQ(LeadingNumber(L"-3"), -3);
    EXPECT_EQ(LeadingNumber(L"未知"), 0);
}

// The description closes the details: its text in lines the box shows
// without scrolling sideways, "无" for none, or why it could not be read.
TEST(ServiceSettings, DetailsEndWithTheDescription) {
    const SvcConfig record = Record(L"16", L"3", L"1");
    const std::wstring state = L"服务状态:\r\n停止  \r\n\r\n说明:\r\n";
    const auto tail = [&](const SvcDescription& description) {
        const std::wstring text = DetailsText(record, SERVICE_STOPPED, description);
        const size_t at = text.find(state);
        return at == std::wstring::npos ? L"<no state line>" : text.substr(at + state.size());
    };
    EXPECT_EQ(tail({0, L"提供打印服务。"}), L"提供打印服务。");
    EXPECT_EQ(tail({0, L""}), L"无");
    EXPECT_EQ(tail({ERROR_SERVICE_DOES_NOT_EXIST, L""}), DescriptionText({ERROR_SERVICE_DOES_NOT_EXIST, L""}));
    // Thirty characters: twenty-six on the first line.
    const std::wstring longText(30, L'长');
    EXPECT_EQ(tail({0, longText}), std::wstring(26, L'长') + L"\r\n" + std::wstring(4, L'长'));
}

// Boot and system start are offered to drivers alone; the codes stay the
// manager's whichever entries the box holds.
TEST(ServiceSettings, StartTypesOfferBootAndSystemOnlyToDrivers) {
    const auto codes = [](std::wstring_view type) {
        std::vector<std::int32_t> offered;
        for (const StartTypeEntry& entry : StartTypesFor(type)) offered.push_back(entry.code);
        return offered;
    };
    const std::vector<std::int32_t> all{0, 1, 2, 3, 4}, win32{2, 3, 4};
    for (const wchar_t* driver : {L"1", L"2", L"4", L"8"}) EXPECT_EQ(codes(driver), all) << driver;
    for (const wchar_t* service : {L"16", L"32", L"272", L"288", L"80", L"96"}) EXPECT_EQ(codes(service), win32) << service;
    // An unreadable type keeps every entry: nothing is known to leave out.
    for (const wchar_t* unknown : {L"未知", L""}) EXPECT_EQ(codes(unknown), all);
    EXPECT_STREQ(StartTypesFor(L"16").front().text, L"自动");
    EXPECT_STREQ(StartTypesFor(L"16").back().text, L"禁用");
}

// The account, both dependency lists and the process id stand under labels
// of their own, services by their display names.
TEST(ServiceSettings, DetailsNameTheAccountTheDependenciesAndTheProcess) {
    SvcConfig config = Record(L"16", L"2", L"1");
    config.StartName = L"NT AUTHORITY\\LocalService";
    config.DisplayName = L"打印后台处理程序";
    const auto under = [](const std::wstring& text, const std::wstring& label) {
        const size_t at = text.find(L"\r\n" + label + L"\r\n");
        if (at == std::wstring::npos) return std::wstring(L"<no label>");
        const size_t from = at + label.size() + 4;
        return text.substr(from, text.find(L"\r\n\r\n", from) - from);
    };
    ServiceDependencies dependencies;
    dependencies.needs = {{L"RpcSs", L"远程过程调用 (RPC)"}, {L"http", L""}};
    dependencies.groups = {L"TDI"};
    dependencies.neededBy = {{L"Fax", L"传真"}};
    const std::wstring text = DetailsText(config, SERVICE_RUNNING, {}, LinksOf(1234, dependencies));
    EXPECT_EQ(under(text, L"登录身份:"), L"NT AUTHORITY\\LocalService");
    EXPECT_EQ(under(text, L"依存关系 (此服务依赖):"), L"远程过程调用 (RPC)\r\nhttp\r\n组 TDI");
    EXPECT_EQ(under(text, L"依存关系 (依赖此服务):"), L"传真");
    EXPECT_EQ(under(text, L"进程 ID:"), L"1234");
    EXPECT_EQ(under(text, L"描述:"), L"打印后台处理程序");
    EXPECT_EQ(text.find(L"叙述:"), std::wstring::npos);

    const std::wstring alone = DetailsText(config, SERVICE_STOPPED, {}, LinksOf(0, {}));
    EXPECT_EQ(under(alone, L"依存关系 (此服务依赖):"), L"无");
    EXPECT_EQ(under(alone, L"依存关系 (依赖此服务):"), L"无");
    EXPECT_EQ(under(alone, L"进程 ID:"), L"无");
}
