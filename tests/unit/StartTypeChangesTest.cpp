// A run's start-type changes made a few at once: the outcomes come back in
// order and equal what one change at a time gives, and a stop leaves every
// change it let start made, and reported, and no other.
#include "service/NTServiceControl.h"
#include "service/StartTypeChanges.h"
#include "support/FakeScmApi.h"
#include "support/RecordingPrompter.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct StartTypeChangesTest : ::testing::Test {
    FakeScmApi api;
    RecordingPrompter prompter;
    NTServiceControl services{api, prompter};
    std::vector<StartTypeChanges::Change> list;

    // Twenty services to disable, two of which refuse: one is gone before
    // its change, one refuses the open.
    void SetUp() override {
        for (int i = 0; i < 20; ++i) {
            const std::wstring name = L"S" + std::to_wstring(i);
            FakeService service = MakeService(name);
            if (i == 7) service.openError = ERROR_ACCESS_DENIED;
            if (i != 3) api.services.push_back(service);
            list.push_back({name, SERVICE_DISABLED, static_cast<size_t>(i)});
        }
    }
    void TearDown() override {
        EXPECT_EQ(api.OpenHandles(), 0);
        EXPECT_TRUE(prompter.shown.empty());
    }
    DWORD StartTypeOf(int i) { return api.Find(L"S" + std::to_wstring(i))->startType; }
};

}  // namespace

TEST_F(StartTypeChangesTest, OutcomesInOrderEqualOneChangeAtATime) {
    std::mutex mutex;
    std::set<std::thread::id> threads;
    api.beforeOpenService = [&](const std::wstring&, DWORD) {
        const std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // calls overlap, as the manager's do
    };
    std::vector<std::int32_t> outcomes;
    {
        const NTServiceControl::ManagerSession session(services);
        StartTypeChanges changes(services, list);
        for (size_t i = 0; i < list.size(); ++i) outcomes.push_back(changes.Outcome(i));
    }
    for (int i = 0; i < 20; ++i) {
        const std::int32_t expected = i == 3 ? ERROR_SERVICE_DOES_NOT_EXIST : i == 7 ? ERROR_ACCESS_DENIED : 0;
        EXPECT_EQ(outcomes[static_cast<size_t>(i)], expected) << i;
        if (i != 3) {
            EXPECT_EQ(StartTypeOf(i), i == 7 ? SERVICE_DEMAND_START : SERVICE_DISABLED) << i;
        }
    }
    EXPECT_GT(threads.size(), 1u);
    EXPECT_FALSE(threads.count(std::this_thread::get_id())) << "the caller's thread stays free";
    EXPECT_EQ(api.CallCount("OpenSCManager"), 1);
}

TEST_F(StartTypeChangesTest, AStopLeavesExactlyTheChangesTakenMadeAndNoOther) {
    size_t taken = 0;
    std::vector<std::int32_t> outcomes;
    {
        StartTypeChanges changes(services, list);
        for (size_t i = 0; i < 3; ++i) changes.Outcome(i);
        taken = changes.Stop();
        for (size_t i = 0; i < list.size(); ++i) outcomes.push_back(changes.Outcome(i));
    }
    // The three asked for, and no more than the few ahead of the last.
    EXPECT_GE(taken, 3u);
    EXPECT_LE(taken, 2 + StartTypeChanges::kAhead);
    for (size_t i = 0; i < list.size(); ++i) {
        if (i == 3 || i == 7) continue;
        EXPECT_EQ(StartTypeOf(static_cast<int>(i)), i < taken ? SERVICE_DISABLED : SERVICE_DEMAND_START) << i;
        EXPECT_EQ(outcomes[i], i < taken ? 0 : static_cast<std::int32_t>(ERROR_CANCELLED)) << i;
    }
}

// The threads keep to the rows near the caller's, not to the next few
// changes: with a change every third row, the caller at row 0 lets the
// changes of rows 0 and 3 be taken, and no other.
TEST_F(StartTypeChangesTest, ChangesAreTakenOnlyAFewRowsAheadOfTheCaller) {
    for (size_t i = 0; i < list.size(); ++i) list[i].row = 3 * i;
    // The first change lasts long enough for the others to take all they may.
    api.beforeOpenService = [](const std::wstring& name, DWORD) {
        if (name == L"S0") std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    size_t taken = 0;
    {
        StartTypeChanges changes(services, list);
        changes.Outcome(0);
        taken = changes.Stop();
    }
    EXPECT_LE(taken, 2u);
    for (int i = 0; i < 20; ++i) {
        if (i != 3) {
            EXPECT_EQ(StartTypeOf(i), static_cast<size_t>(i) < taken ? SERVICE_DISABLED : SERVICE_DEMAND_START) << i;
        }
    }
}
