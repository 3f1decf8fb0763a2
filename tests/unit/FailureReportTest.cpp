// The failure port: what a caught exception is said as, where it goes with
// and without a reporter, and the guards of this layer that say their
// failures through it (a skipped step, the shares of a read).
#include "platform/FailureReport.h"
#include "platform/SkipOnFailure.h"
#include "service/Shares.h"
#include "support/RecordingFailureReporter.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

using namespace varnicle;
using namespace varnicle::test;

namespace {

// Turns exceptions into CaughtFailure values and their text, then follows them to the installed
// reporter, or to the kept list when there is none. The later tests run failing work through
// SkipOnFailure, RunShares and RunSharesBeside and compare what was thrown with what a
// RecordingFailureReporter heard. The installed reporter is shared state, so the tests that report
// failures create a recorder first, and its lifetime decides which one hears them.
CaughtFailure Described(const std::exception_ptr& failure) { return DescribeFailure(L"某处", failure); }

}  // namespace

TEST(FailureReport, AnExceptionIsDescribedByItsTextAndASystemErrorAlsoByItsCode) {
    struct Case {
        const char* kind;
        std::exception_ptr failure;
        CaughtFailure expected;
    };
    // A code comes with its category's name, because the same number means different things in
    // "system" and "generic". The int 42 does not derive from std::exception and so has no what()
    // to take a text from; it gets a fixed one. Rows with a code leave their text empty, as it is
    // not compared.
    const Case cases[] = {
        {"runtime_error in UTF-8", std::make_exception_ptr(std::runtime_error("读取失败: x")),
         {L"某处", L"读取失败: x", std::nullopt, L""}},
        {"system_error of the platform",
         std::make_exception_ptr(std::system_error(static_cast<int>(ERROR_ACCESS_DENIED), std::system_category(), "OpenService")),
         {L"某处", L"", std::int32_t{ERROR_ACCESS_DENIED}, L"system"}},
        {"system_error of the library", std::make_exception_ptr(std::system_error(std::make_error_code(
                                            std::errc::resource_unavailable_try_again))),
         {L"某处", L"", static_cast<std::int32_t>(std::errc::resource_unavailable_try_again), L"generic"}},
        {"out of memory", std::make_exception_ptr(std::bad_alloc()), {L"某处", L"内存不足", std::nullopt, L""}},
        {"not an exception class", std::make_exception_ptr(42), {L"某处", L"未知的异常", std::nullopt, L""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CaughtFailure described = Described(c.failure);
        EXPECT_EQ(described.where, c.expected.where);
        EXPECT_EQ(described.code, c.expected.code);
        EXPECT_EQ(described.category, c.expected.category);
        if (c.expected.code) {
            // The library's own words, whatever they are: not nothing.
            EXPECT_FALSE(described.what.empty());
        } else {
            EXPECT_EQ(described.what, c.expected.what);
        }
    }
}

TEST(FailureReport, TheTextSaysItIsAnInternalErrorWhereItHappenedWhatAndTheCode) {
    // Without a code the text stops after the message, with no line break at its end; with one, a
    // last line gives category and number, as in "system 5" below.
    EXPECT_EQ(FailureText({L"定时器的处理 (状态轮询)", L"bad thing", std::nullopt, L""}),
              L"程序内部错误\r\n位置: 定时器的处理 (状态轮询)\r\nbad thing");
    EXPECT_EQ(FailureText({L"窗口消息的处理 (Button #3, WM_COMMAND)", L"拒绝访问。", 5, L"system"}),
              L"程序内部错误\r\n位置: 窗口消息的处理 (Button #3, WM_COMMAND)\r\n拒绝访问。\r\n错误代码: system 5");
}

TEST(FailureReport, WithoutAReporterTheFailureIsKeptAndCounted) {
    const RecordingFailureReporter unused;  // a fresh start...
    // The recorder above stays alive but is no longer installed, so it must hear nothing of the
    // failure below.
    FailureReporter* const previous = InstallFailureReporter(nullptr);  // ...and then none installed
    try {
        throw std::runtime_error("kept");
    } catch (...) {
        // Only the place is passed: the exception is the one being handled, so this call belongs
        // inside a catch block.
        ReportCaughtFailure(L"测试");
    }
    // Restored ahead of the checks, because a failing ASSERT_ leaves the test at once and would
    // skip it.
    InstallFailureReporter(previous);
    EXPECT_TRUE(AnyFailureCaught());
    ASSERT_FALSE(FailuresKept().empty());
    EXPECT_EQ(FailuresKept().back(), (CaughtFailure{L"测试", L"kept", std::nullopt, L""}));
    EXPECT_TRUE(unused.Failures().empty());

    // Clears both the flag and the kept list, which the two checks after it look at separately.
    ForgetCaughtFailures();
    EXPECT_FALSE(AnyFailureCaught());
    EXPECT_TRUE(FailuresKept().empty());
}

TEST(FailureReport, AnInstalledReporterGetsTheFailureAndTheOneBeforeComesBack) {
    RecordingFailureReporter outer;
    {
        // Takes over from the outer recorder until the end of this block.
        const RecordingFailureReporter inner;
        ReportFailure(L"内", std::make_exception_ptr(std::logic_error("inner")));
        ASSERT_EQ(inner.Failures().size(), 1u);
        EXPECT_EQ(inner.Failures()[0].what, L"inner");
    }
    ReportFailure(L"外", std::make_exception_ptr(std::logic_error("outer")));
    // Exactly one: the inner failure must not have reached the outer recorder too.
    ASSERT_EQ(outer.Failures().size(), 1u);
    EXPECT_EQ(outer.Failures()[0].where, L"外");
    // The flag is set even though a reporter took the failures.
    EXPECT_TRUE(AnyFailureCaught());
}

TEST(SkipOnFailure, AFailingStepIsSkippedAndSaidWithItsPlaceOrName) {
    const RecordingFailureReporter reporter;
    std::vector<int> ran;
    // The failing call must stay on the very next line. Anything put between the two, even a
    // comment, makes this number wrong and the check of the place fail.
    const int failingLine = __LINE__ + 1;
    EXPECT_FALSE(SkipOnFailure([&] { throw std::runtime_error("first"); }));
    EXPECT_TRUE(SkipOnFailure([&] { ran.push_back(2); }));
    EXPECT_FALSE(SkipOnFailure(L"填写启动类型", [&] { throw std::runtime_error("third"); }));
    EXPECT_TRUE(SkipOnFailure([&] { ran.push_back(4); }));

    // Steps 2 and 4 each follow a failing one, so a failure costs only its own step.
    EXPECT_EQ(ran, (std::vector<int>{2, 4}));
    const auto failures = reporter.Failures();
    ASSERT_EQ(failures.size(), 2u);
    // A step given no name is said by its file and line; a named one, below, by its name alone.
    EXPECT_EQ(failures[0].where, L"跳过的步骤 (FailureReportTest.cpp 第 " + std::to_wstring(failingLine) + L" 行)");
    EXPECT_EQ(failures[0].what, L"first");
    EXPECT_EQ(failures[1].where, L"填写启动类型");
    EXPECT_EQ(failures[1].what, L"third");
}

// The lowest failing share's exception reaches the caller; every other
// failing share's is said, not dropped.
TEST(RunShares, TheFirstFailureIsThrownAndTheOthersAreSaid) {
    struct Case {
        const char* what;
        // In ascending order, because the checks take front() as the share whose exception is
        // thrown.
        std::vector<size_t> failing;
    };
    const Case cases[] = {{"the calling thread's and another", {0, 2}},
                          {"two others", {1, 3}},
                          {"one", {2}},
                          {"none", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder for each row, so that its failures are counted from zero.
        const RecordingFailureReporter reporter;
        std::atomic<int> done{0};
        std::string thrown;
        try {
            RunShares(4, [&](size_t share) {
                // Counted before the throw, so failing shares are included in the 4 expected
                // below.
                ++done;
                if (std::find(c.failing.begin(), c.failing.end(), share) != c.failing.end())
                    throw std::runtime_error("share " + std::to_string(share));
            });
        } catch (const std::runtime_error& e) {
            thrown = e.what();
        }
        EXPECT_EQ(done, 4) << "every share ran to its end";
        const auto said = reporter.Failures();
        // This row has to leave the loop here: front() of an empty vector is undefined.
        if (c.failing.empty()) {
            EXPECT_EQ(thrown, "");
            EXPECT_TRUE(said.empty());
            continue;
        }
        EXPECT_EQ(thrown, "share " + std::to_string(c.failing.front()));
        ASSERT_EQ(said.size(), c.failing.size() - 1);
        // Starts at 1 because the first failure was thrown, not said. The rest must come in share
        // order, whichever failed first in time: with {1, 3}, "share 1" is thrown and said[0] is
        // "share 3".
        for (size_t i = 1; i < c.failing.size(); ++i)
            EXPECT_EQ(said[i - 1].what, L"share " + std::to_wstring(c.failing[i]));
    }
}

// With every share on a thread of its own, the caller's wait gets an event
// that is set only once the last share has ended, failing or not; the
// failures reach the caller as RunShares gives them, the wait's own first.
TEST(RunSharesBeside, TheWaitEndsWithTheLastShareAndFailuresComeAfterIt) {
    struct Case {
        const char* what;
        std::vector<size_t> failing;
        bool waitFails;
        std::string thrown;
        // How many failures go to the reporter instead of the caller.
        size_t said;
    };
    // In the last row both the wait and share 0 fail: "wait" is thrown and share 0 is the one
    // said. In the second, share 1 is thrown and share 3 said.
    const Case cases[] = {{"none", {}, false, "", 0},
                          {"two shares", {1, 3}, false, "share 1", 1},
                          {"the wait and a share", {0}, true, "wait", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordingFailureReporter reporter;
        std::atomic<int> ended{0};
        const DWORD caller = GetCurrentThreadId();
        std::atomic<bool> onCaller = false;
        // Stays -1 if the wait function is not run, which the check for 4 then shows.
        int endedWhenSet = -1;
        std::string thrown;
        try {
            RunSharesBeside(
                4,
                [&](size_t share) {
                    if (GetCurrentThreadId() == caller) onCaller = true;
                    // The shares sleep 0, 20, 40 and 60 ms, so they end apart. An event set after
                    // the first of them would be seen with a count below 4.
                    Sleep(static_cast<DWORD>(20 * share));
                    ++ended;
                    if (std::find(c.failing.begin(), c.failing.end(), share) != c.failing.end())
                        throw std::runtime_error("share " + std::to_string(share));
                },
                [&](HANDLE done) {
                    // The limit of ten seconds turns an event that is not set into a failed check
                    // instead of a test that hangs.
                    EXPECT_EQ(WaitForSingleObject(done, 10000), WAIT_OBJECT_0);
                    endedWhenSet = ended;
                    // Thrown only after the count is taken, so the row with a failing wait checks
                    // the event as well.
                    if (c.waitFails) throw std::runtime_error("wait");
                });
        } catch (const std::runtime_error& e) {
            thrown = e.what();
        }
        EXPECT_FALSE(onCaller) << "a share ran on the calling thread";
        EXPECT_EQ(endedWhenSet, 4) << "the event was set before every share had ended";
        EXPECT_EQ(thrown, c.thrown);
        EXPECT_EQ(reporter.Failures().size(), c.said);
    }
}
