// One long piece of work at a time in the main window, and no reload while
// start-type changes are under way: the rules the types hold.
#include "ProfileWindowFixture.h"
#include "TestSeams.h"

#include <thread>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct WindowWorkTest : ProfileWindowFixture {};

}  // namespace

TEST_F(WindowWorkTest, ASecondPieceOfWorkCannotBegin) {
    WindowWork work;
    {
        const WindowWork::Scope first(work, WindowWork::Kind::ServiceWait, nullptr);
        EXPECT_FALSE(work.CanBegin());
        EXPECT_THROW(WindowWork::Scope(work, WindowWork::Kind::ProfileRun, nullptr), std::logic_error);
        EXPECT_EQ(work.Current(), WindowWork::Kind::ServiceWait) << "the refused one changed nothing";
    }
    EXPECT_TRUE(work.CanBegin());
}

TEST_F(WindowWorkTest, NoReloadWhileStartTypeChangesRun) {
    api.services = {MakeService(L"One"), MakeService(L"Two")};
    Open();
    form.GetServiceList(-1);
    WindowWork& work = Form1TestSeam::Work(form);
    {
        const WindowWork::Scope run(work, WindowWork::Kind::ProfileRun, nullptr);
        // The service layer holds the rule, whichever window asks.
        const NTServiceControl::ChangesRunning changing(services);
        api.services.push_back(MakeService(L"Three"));
        const int enumerations = api.CallCount("EnumServicesStatusEx");
        const int managers = api.CallCount("OpenSCManager");
        EXPECT_THROW(form.GetServiceList(-1), std::logic_error);
        EXPECT_EQ(api.CallCount("EnumServicesStatusEx"), enumerations) << "the manager was not read";
        EXPECT_EQ(form.Table().RowCount(), 2);
        EXPECT_THROW(NTServiceControl::KeptServices{services}, std::logic_error) << "nor handles kept for another run";
        EXPECT_EQ(api.CallCount("OpenSCManager"), managers) << "the manager was not asked for a keeper";
    }
    form.GetServiceList(-1);
    EXPECT_EQ(form.Table().RowCount(), 3);
}

// The console's Ctrl+C comes on a thread of the system's and may come
// between two pieces of a command line (a save, then an apply): it cancels
// the piece under way and every one begun after it; a Cancel of the window
// holds for its own piece only.
TEST_F(WindowWorkTest, ACancelOfEveryRunHoldsForThePiecesBegunAfterIt) {
    WindowWork work;
    {
        const WindowWork::Scope piece(work, WindowWork::Kind::ProfileRun, nullptr);
        work.Cancel();
        EXPECT_TRUE(work.CancelRequested());
    }
    {
        const WindowWork::Scope piece(work, WindowWork::Kind::ProfileRun, nullptr);
        EXPECT_FALSE(work.CancelRequested()) << "a Cancel ends with its piece";
        std::thread([&] { work.CancelEveryRun(); }).join();
        EXPECT_TRUE(work.CancelRequested());
        EXPECT_FALSE(work.CloseRequested()) << "the window is not closed: the report is still to come";
    }
    const WindowWork::Scope next(work, WindowWork::Kind::ProfileRun, nullptr);
    EXPECT_TRUE(work.CancelRequested());
}
