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
        std::int32_t type;   // the service type's code
        std::int32_t start;  // the start type's code
        int error;
        std::int32_t sentType, sentStart, sentError;
    };
    const SvcConfig own = Record(L"16", L"2", L"1");
    const Case cases[] = {
        {"untouched", own, 16, 2, 1, -1, -1, -1},
        {"start only", own, 16, 4, 1, -1, 4, -1},
        {"all three", own, 32, 3, 0, 32, 3, 0},
        {"no entries chosen", own, -1, -1, -1, -1, -1, -1},
        {"type outside the box, untouched", Record(L"80", L"3", L"1"), -1, 3, 1, -1, -1, -1},
        {"type outside the box, an entry picked", Record(L"80", L"3", L"1"), 16, 3, 1, 16, -1, -1},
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

// The type box offers what ChangeServiceConfig takes for the service: a
// driver the two driver types, a service own and share process and, run
// as LocalSystem, their interactive forms; a per-user service its own type
// alone; besides, the service's own type wherever the box names it.
TEST(ServiceSettings, TypeListsFollowTheKindOfServiceAndItsAccount) {
    const auto codes = [](std::wstring_view type, std::wstring_view account) {
        std::vector<std::int32_t> offered;
        for (const ServiceTypeEntry& entry : ServiceTypesFor(type, account)) offered.push_back(entry.code);
        return offered;
    };
    using Codes = std::vector<std::int32_t>;
    struct Case {
        const wchar_t* type;
        const wchar_t* account;
        Codes offered;
    };
    const Case cases[] = {
        {L"1", L"无", {1, 2}},
        {L"2", L"", {1, 2}},
        {L"4", L"", {1, 2, 4}},  // an adapter keeps its own entry, and may become a driver
        {L"8", L"", {1, 2, 8}},
        {L"16", L"LocalSystem", {16, 32, 272, 288}},
        {L"32", L"localsystem", {16, 32, 272, 288}},
        {L"16", L".\\LocalSystem", {16, 32, 272, 288}},
        {L"16", L"NT AUTHORITY\\LocalService", {16, 32}},
        {L"32", L".\\operator", {16, 32}},
        {L"272", L"LocalSystem", {16, 32, 272, 288}},
        {L"288", L"NT AUTHORITY\\NetworkService", {16, 32, 288}},  // as it is, not to be chosen again
        {L"80", L"", {80}},
        {L"96", L"", {96}},
        {L"208", L"", {208}},
        {L"224", L"", {224}},
        {L"未知", L"LocalSystem", {1, 2, 16, 32}},
    };
    for (const Case& c : cases) EXPECT_EQ(codes(c.type, c.account), c.offered) << c.type << " " << c.account;
    // Entries and codes map both ways within what is offered.
    const std::vector<ServiceTypeEntry> service = ServiceTypesFor(L"16", L"LocalSystem");
    EXPECT_EQ(ServiceTypeIndex(service, L"288"), 3);
    EXPECT_EQ(ServiceTypeCode(service, 3), 288);
    for (const wchar_t* code : {L"1", L"0", L"", L"未知", L"16x"}) EXPECT_EQ(ServiceTypeIndex(service, code), -1) << code;
    EXPECT_EQ(ServiceTypeCode(service, 4), -1);
    EXPECT_EQ(ServiceTypeCode(service, -1), -1);
    EXPECT_STREQ(service[0].text, L"Win32 进程");
    EXPECT_EQ(LeadingNumber(L"12abc"), 12);
    EXPECT_EQ(LeadingNumber(L"-3"), -3);
    EXPECT_EQ(LeadingNumber(L"未知"), 0);
}

// A per-user instance (0xD0, 0xE0) is told by its type, never by its name,
// and is sent to its template, named from the instance's name.
TEST(ServiceSettings, AnInstanceIsToldByItsTypeAndNamesItsTemplate) {
    for (const wchar_t* instance : {L"208", L"224"}) EXPECT_TRUE(IsUserServiceInstance(instance)) << instance;
    for (const wchar_t* other : {L"80", L"96", L"16", L"128", L"", L"未知"}) EXPECT_FALSE(IsUserServiceInstance(other)) << other;
    EXPECT_EQ(TemplateLine(L"CDPUserSvc_18f113"), L"请修改模板服务 CDPUserSvc");
    EXPECT_EQ(TemplateLine(L"OneSyncSvc_484da"), L"请修改模板服务 OneSyncSvc");
    EXPECT_EQ(TemplateLine(L"NoSuffix"), L"请修改其模板服务");
    EXPECT_TRUE(RunsAsLocalSystem(L"LOCALSYSTEM"));
    EXPECT_FALSE(RunsAsLocalSystem(L"LocalSystem2"));
    EXPECT_FALSE(RunsAsLocalSystem(L"NT AUTHORITY\\SYSTEM x"));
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
