// While other threads read the rows of a reload, the window's thread waits
// for them without serving its queue: a message sent to the window meanwhile
// is answered only once the table is whole.
#include "TableFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace varnicle;
using namespace varnicle::test;

namespace {

class ReloadWaitTest : public TableTest {
protected:
    // A message sent from another thread; whether the window answered it
    // within `timeoutMs`, and the rows it had when it did.
    struct Answer {
        bool answered = false;
        int rows = -1;
    };
    Answer Probe(UINT timeoutMs) {
        Answer answer;
        DWORD_PTR rows = 0;
        answer.answered = SendMessageTimeoutW(form.Table().List1[kNameColumn].Handle(), LB_GETCOUNT, 0, 0,
                                              SMTO_NORMAL, timeoutMs, &rows) != 0;
        answer.rows = static_cast<int>(rows);
        return answer;
    }
};

}  // namespace

TEST_F(ReloadWaitTest, MessagesSentDuringTheReadsWaitForTheWholeTable) {
    const std::thread::id windowThread = std::this_thread::get_id();
    std::atomic<bool> probed = false;
    Answer during;
    api.beforeOpenService = [&](const std::wstring&, DWORD) {
        if (std::this_thread::get_id() == windowThread || probed.exchange(true)) return;
        during = Probe(300);
    };

    LoadRows(40);

    ASSERT_TRUE(probed) << "no row was read on another thread";
    EXPECT_FALSE(during.answered) << "the window served a message in the middle of the reload, with "
                                  << during.rows << " rows";
    // The same message from another thread once the reload is over is
    // answered, with the whole table.
    Answer after;
    std::atomic<bool> done = false;
    std::thread prober([&] {
        after = Probe(5000);
        done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    prober.join();
    EXPECT_TRUE(after.answered);
    EXPECT_EQ(after.rows, 40);
}
