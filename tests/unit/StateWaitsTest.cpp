// Waits for a service's state over the fake manager with a clock the test
// runs: a wait goes on for as long as the service advances its check point
// within its wait hint, however long the whole takes, reads a tenth of the
// hint apart (1 to 10 s), and gives up only once the check point stands
// still for longer than the hint.
#include "service/NTServiceControl.h"
#include "support/FakeManagerTest.h"
#include "support/TestPacers.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace varnicle;
using namespace varnicle::test;

namespace {

using End = NTServiceControl::StateWait::End;

struct StateWaitsTest : FakeManagerTest {
    SteppedPacer pacer;

    FakeService& Add(const std::wstring& name, DWORD state) {
        api.services.push_back(MakeService(name, SERVICE_WIN32_OWN_PROCESS, state));
        return api.services.back();
    }
};

}  // namespace

// The readings' pause follows the last hint: a tenth of it, never under 1 s
// nor over 10 s; the promise is broken only once the check point stood
// still for longer than the hint, a new state counting as a step.
TEST(PendingProgress, PausesAndPromisesFollowTheHint) {
    struct Case {
        DWORD hint;
        DWORD pause;
    };
    for (const Case c : {Case{0, 1000}, Case{5000, 1000}, Case{30000, 3000}, Case{100000, 10000}, Case{600000, 10000}}) {
        const PendingProgress progress({SERVICE_STOP_PENDING, 1, c.hint}, 0);
        EXPECT_EQ(progress.PauseMs(), c.pause) << c.hint;
    }
    PendingProgress progress({SERVICE_STOP_PENDING, 1, 4000}, 0);
    EXPECT_TRUE(progress.Advancing({SERVICE_STOP_PENDING, 1, 4000}, 4000)) << "within the hint";
    EXPECT_FALSE(progress.Advancing({SERVICE_STOP_PENDING, 1, 4000}, 4001)) << "past it, no step";
    EXPECT_TRUE(progress.Advancing({SERVICE_STOP_PENDING, 2, 4000}, 9000)) << "a step, however late";
    EXPECT_TRUE(progress.Advancing({SERVICE_STOP_PENDING, 2, 4000}, 13000));
    EXPECT_TRUE(progress.Advancing({SERVICE_START_PENDING, 0, 500}, 20000)) << "a new state is a step";
    EXPECT_FALSE(progress.Advancing({SERVICE_START_PENDING, 0, 500}, 20501));
}

// A stop that takes ten minutes, its check point one higher at each
// reading within a hint of 20 s, is waited for to the end.
TEST_F(StateWaitsTest, ASlowStopThatKeepsAdvancingIsWaitedForToTheEnd) {
    FakeService& slow = Add(L"Slow", SERVICE_RUNNING);
    slow.stopReadings = 400;
    slow.waitHint = 20000;
    ASSERT_EQ(control.StopSvc(L"Slow"), 0);
    const NTServiceControl::StateWait wait = control.WaitForState(L"Slow", SERVICE_STOPPED, pacer);
    EXPECT_EQ(wait.end, End::Reached);
    EXPECT_EQ(wait.state, SERVICE_STOPPED);
    EXPECT_GE(pacer.now - 1'000'000, 10u * 60 * 1000) << "well beyond any fixed limit";
    EXPECT_TRUE(std::all_of(pacer.pauses.begin(), pacer.pauses.end(), [](DWORD ms) { return ms == 2000; }))
        << "a tenth of the hint";
    EXPECT_EQ(api.CallCount("OpenService"), 2) << "the stop's handle, and one for the whole wait";
}

// The ends of a wait: a check point that stands still past the hint; a
// service that went back to running (it refused the stop in the end); a
// state that cannot be read; a pacer that ends the wait (the window closes).
TEST_F(StateWaitsTest, AWaitEndsWhereTheServiceStopsKeepingItsPromise) {
    FakeService& hung = Add(L"Hung", SERVICE_RUNNING);
    hung.stopReadings = 3;  // two steps, then it hangs
    hung.stoppedState = SERVICE_STOP_PENDING;
    hung.waitHint = 5000;
    ASSERT_EQ(control.StopSvc(L"Hung"), 0);
    NTServiceControl::StateWait wait = control.WaitForState(L"Hung", SERVICE_STOPPED, pacer);
    EXPECT_EQ(wait.end, End::Stalled);
    EXPECT_EQ(wait.state, SERVICE_STOP_PENDING);
    EXPECT_EQ(wait.waitHint, 5000u);
    // Two steps, a second apart; then given up once more than 5 s passed without one.
    EXPECT_EQ(pacer.pauses.size(), 7u);

    FakeService& back = Add(L"Back", SERVICE_RUNNING);
    back.stopReadings = 2;
    back.stoppedState = SERVICE_RUNNING;
    back.waitHint = 5000;
    ASSERT_EQ(control.StopSvc(L"Back"), 0);
    wait = control.WaitForState(L"Back", SERVICE_STOPPED, pacer);
    EXPECT_EQ(wait.end, End::Settled);
    EXPECT_EQ(wait.state, SERVICE_RUNNING);

    // Still running at the first reading (it has not taken the stop yet),
    // with no promise: given up at the first pause's end.
    Add(L"Deaf", SERVICE_RUNNING);
    pacer.pauses.clear();
    wait = control.WaitForState(L"Deaf", SERVICE_STOPPED, pacer);
    EXPECT_EQ(wait.end, End::Stalled);
    EXPECT_EQ(wait.state, SERVICE_RUNNING);
    EXPECT_EQ(pacer.pauses, std::vector<DWORD>{1000});

    FakeService& gone = Add(L"Gone", SERVICE_RUNNING);
    gone.stopReadings = 50;
    gone.waitHint = 5000;
    ASSERT_EQ(control.StopSvc(L"Gone"), 0);
    pacer.during = [&] {
        api.Remove(L"Gone");  // deleted by another program meanwhile
        return true;
    };
    wait = control.WaitForState(L"Gone", SERVICE_STOPPED, pacer);
    EXPECT_EQ(wait.end, End::Unreadable);
    EXPECT_EQ(wait.state, 0);

    FakeService& closing = Add(L"Closing", SERVICE_RUNNING);
    closing.stopReadings = 50;
    closing.waitHint = 5000;
    ASSERT_EQ(control.StopSvc(L"Closing"), 0);
    int pauses = 0;
    pacer.during = [&] { return ++pauses < 3; };
    wait = control.WaitForState(L"Closing", SERVICE_STOPPED, pacer);
    EXPECT_EQ(wait.end, End::Ended);
    EXPECT_EQ(wait.state, SERVICE_STOP_PENDING);
    EXPECT_EQ(pauses, 3);
}

TEST_F(StateWaitsTest, AStateThatIsThereOrCannotBeReadNeedsNoPause) {
    Add(L"Stopped", SERVICE_STOPPED);
    EXPECT_EQ(control.WaitForState(L"Stopped", SERVICE_STOPPED, pacer).end, End::Reached);
    EXPECT_EQ(control.WaitForState(L"Missing", SERVICE_STOPPED, pacer).end, End::Unreadable);
    EXPECT_TRUE(pacer.pauses.empty());
}
