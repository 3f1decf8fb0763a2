// A run's start-type changes made a few at once: the outcomes come back in
// order and equal what one change at a time gives, a stop leaves every
// change it let start made, and reported, and no other, and a thread that
// cannot be started leaves none made.
#include "service/NTServiceControl.h"
#include "service/StartTypeChanges.h"
#include "support/FakeScmApi.h"
#include "support/RecordingPrompter.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct StartTypeChangesTest : ::testing::Test {
    FakeScmApi api;
    RecordingPrompter prompter;
    NTServiceControl services{api};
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
        // The changes' one connection serves them all.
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

// A thread that cannot be started (the system is out of them) ends the
// construction without a hang: the threads already running are stopped and
// joined, the failure reaches the caller, and no change is made at all.
TEST_F(StartTypeChangesTest, AThreadThatCannotStartReachesTheCallerWithNoChangeMade) {
    for (const size_t failingThread : {size_t{1}, size_t{3}}) {
        SCOPED_TRACE(failingThread);
        size_t started = 0;
        const StartTypeChanges::ThreadStarter start = [&](std::function<void()> work) {
            if (++started == failingThread) {
                // The threads already running have all the time they would
                // need to take the first changes before the failure.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            }
            return std::jthread(std::move(work));
        };
        std::optional<std::errc> thrown;
        std::future<void> construction = std::async(std::launch::async, [&] {
            try {
                const StartTypeChanges changes(services, list, start);
            } catch (const std::system_error& e) {
                thrown = static_cast<std::errc>(e.code().value());
            }
        });
        ASSERT_EQ(construction.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "hangs";
        construction.get();
        EXPECT_EQ(thrown, std::errc::resource_unavailable_try_again);
        EXPECT_EQ(started, failingThread);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (int i = 0; i < 20; ++i) {
            if (i != 3) {
                EXPECT_EQ(StartTypeOf(i), SERVICE_DEMAND_START) << i;
            }
        }
        EXPECT_EQ(api.CallCount("ChangeServiceConfig"), 0);
    }
}
