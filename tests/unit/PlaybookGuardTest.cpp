// The system guard of a playbook: entries that would take from a machine
// like this one what it needs to start are left out and named at the top.
#include "profiles/AnsiblePlaybook.h"
#include "profiles/PlaybookGuard.h"

#include <windows.h>

#include <gtest/gtest.h>

using namespace varnicle;

namespace {

ServiceRecord Record(const std::wstring& name, std::int32_t type, std::int32_t startType,
                     std::int32_t errorControl = SERVICE_ERROR_NORMAL) {
    ServiceRecord r;
    r.name = name;
    r.type = type;
    r.startType = startType;
    r.errorControl = errorControl;
    r.configReadable = true;
    return r;
}

ProfileService Entry(const std::wstring& name, const std::wstring& startType) {
    return {.name = name, .description = name, .startType = startType};
}

}  // namespace

TEST(PlaybookGuardTest, LeavesOutWhatTheSystemNeedsAndNamesIt) {
    const std::vector<ServiceRecord> machine = {
        Record(L"RpcSs", SERVICE_WIN32_SHARE_PROCESS, SERVICE_DEMAND_START),  // as on Wine: still essential
        Record(L"disk", SERVICE_KERNEL_DRIVER, SERVICE_BOOT_START),
        Record(L"Keeper", SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_CRITICAL),
        Record(L"ramdisk", SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START),
        Record(L"Plain", SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START)};
    const std::vector<ProfileService> profile = {
        Entry(L"RpcSs", L"手动  "), Entry(L"disk", L"禁用  "),    Entry(L"Keeper", L"手动  "),
        Entry(L"ramdisk", L"引导  "), Entry(L"Plain", L"禁用  "), Entry(L"EventLog", L"禁用  ")};
    const GuardedServices guarded = GuardForPlaybook(profile, machine);
    ASSERT_EQ(guarded.kept.size(), 1u);
    EXPECT_EQ(guarded.kept[0].name, L"Plain");
    std::vector<std::pair<std::wstring, SystemNeed>> withheld;
    for (const WithheldService& w : guarded.withheld) withheld.emplace_back(w.name, w.need);
    EXPECT_EQ(withheld, (std::vector<std::pair<std::wstring, SystemNeed>>{
                            {L"RpcSs", SystemNeed::EssentialService},
                            {L"disk", SystemNeed::BootOrSystemDriver},
                            {L"Keeper", SystemNeed::CriticalErrorControl},
                            {L"ramdisk", SystemNeed::DriverToBootOrSystem},
                            {L"EventLog", SystemNeed::EssentialService}}));

    const std::wstring playbook =
        AnsiblePlaybook({L"fleet.ini", {2026, 12, 17, 9, 30, 0}, L"PC"}, guarded.kept, guarded.withheld);
    const size_t top = playbook.find(L"---\n");
    const size_t listed = playbook.find(L"为保护系统");
    ASSERT_NE(listed, std::wstring::npos) << playbook;
    EXPECT_LT(listed, top) << "named at the top, in comments";
    for (const wchar_t* name : {L"\"RpcSs\"", L"\"disk\"", L"\"Keeper\"", L"\"ramdisk\"", L"\"EventLog\""}) {
        const size_t at = playbook.find(name);
        ASSERT_NE(at, std::wstring::npos) << name;
        EXPECT_LT(at, top) << name << " appears only in the comment";
        EXPECT_EQ(playbook.find(name, top), std::wstring::npos) << name << " has no task";
    }
    EXPECT_NE(playbook.find(L"\"Plain\"", top), std::wstring::npos);
}

// Boot drivers of every Windows, exported where they do not exist: this
// machine cannot judge them, so their tasks carry the guard to each host
// (they run only where the host's own reading lets them) and the top names
// them; an essential service is left out by its name alone.
TEST(PlaybookGuardTest, WhatThisMachineLacksIsJudgedOnEachHost) {
    const std::vector<ServiceRecord> machine = {Record(L"Plain", SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START)};
    const std::vector<ProfileService> profile = {Entry(L"disk", L"禁用  "), Entry(L"storahci", L"手动  "),
                                                 Entry(L"Spooler", L"自动  "), Entry(L"Winmgmt", L"禁用  ")};
    const GuardedServices guarded = GuardForPlaybook(profile, machine);
    ASSERT_EQ(guarded.withheld.size(), 1u);
    EXPECT_EQ(guarded.withheld[0].name, L"Winmgmt");
    EXPECT_EQ(guarded.withheld[0].need, SystemNeed::EssentialService);
    ASSERT_EQ(guarded.kept.size(), 3u);

    const std::wstring playbook =
        AnsiblePlaybook({L"fleet.ini", {2026, 12, 17, 9, 30, 0}, L"PC"}, guarded.kept, guarded.withheld);
    const std::wstring top = playbook.substr(0, playbook.find(L"---\n"));
    EXPECT_NE(top.find(L"\n#   \"disk\": disabled\n#   \"storahci\": manual\n#\n"), std::wstring::npos) << top;
    EXPECT_EQ(top.find(L"\"Spooler\""), std::wstring::npos) << "an automatic start lowers nothing";
    EXPECT_NE(top.find(L"引导或系统启动的驱动程序时不执行"), std::wstring::npos);
    // Each task's condition reads the host's own start mode and error control.
    for (const wchar_t* name : {L"disk", L"storahci", L"Spooler"}) {
        const size_t task = playbook.find(L"        name: \"" + std::wstring(name) + L"\"\n");
        ASSERT_NE(task, std::wstring::npos) << name;
        const size_t when = playbook.find(L"      when: ", task);
        const std::wstring condition = playbook.substr(when, playbook.find(L'\n', when) - when);
        EXPECT_NE(condition.find(L"['boot'], ['system']]"), std::wstring::npos) << condition;
        EXPECT_EQ(condition.find(L"'critical'") != std::wstring::npos, std::wstring(name) != L"Spooler") << condition;
    }
}
