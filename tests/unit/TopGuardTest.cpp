// The guard at the top of the program: what its run exits with, where it
// says a failure (standard error, else a box), and what std::terminate
// does once the program has set it up.
#include "platform/AppInfo.h"
#include "platform/FailureReport.h"
#include "platform/TopGuard.h"
#include "support/RecordingFailureReporter.h"
#include "support/RecordingPrompter.h"
#include "support/StandardStreamCapture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

using namespace varnicle;
using namespace varnicle::test;

namespace {

// Keeps the throw in a function that may throw, so the exception reaches the noexcept lambda below
// from a call.
[[noreturn]] void Throw(const char* what) { throw std::logic_error(what); }

}  // namespace

// A crash never reads as "done" (0) or "a service would change" (3).
TEST(RunGuarded, ExitCodeOfTheRunUnlessSomethingFailed) {
    // CatchesAFailureThenReturns reports a failure and still returns normally; Throws lets the
    // exception out to RunGuarded.
    enum class Run { Returns, CatchesAFailureThenReturns, Throws };
    struct Case {
        const char* what;
        bool commandLine;
        Run run;
        int runCode;
        int expected;
    };
    // A reported failure replaces the run's code only on the command line: 0 and 3 both become 1
    // there, while a window's 0 stays 0. An exception that gets out gives 1 in both modes.
    const Case cases[] = {
        {"command line, done", true, Run::Returns, 0, 0},
        {"command line, a check that found changes", true, Run::Returns, 3, 3},
        {"command line, not understood", true, Run::Returns, 2, 2},
        {"command line, a guard caught a failure in a run that meant done", true, Run::CatchesAFailureThenReturns, 0, 1},
        {"command line, a guard caught a failure in a check", true, Run::CatchesAFailureThenReturns, 3, 1},
        {"command line, the run threw", true, Run::Throws, 3, 1},
        {"window, a guard caught a failure: the window went on", false, Run::CatchesAFailureThenReturns, 0, 0},
        {"window, the run threw", false, Run::Throws, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Created before the run and alive until the row is done. ReportFailure is called without
        // naming a reporter, so this object has to be in place first.
        const RecordingFailureReporter reporter;
        // New for each row, so its size counts only what this run said.
        std::vector<std::wstring> said;
        const int code = RunGuarded(
            c.commandLine, [&](const std::wstring& text) { said.push_back(text); },
            [&]() -> int {
                if (c.run == Run::Throws) throw std::runtime_error("lost the table");
                // make_exception_ptr makes the exception without throwing it, so the run carries
                // on to its return.
                if (c.run == Run::CatchesAFailureThenReturns)
                    ReportFailure(L"定时器的处理", std::make_exception_ptr(std::runtime_error("tick")));
                return c.runCode;
            });
        EXPECT_EQ(code, c.expected);
        if (c.run == Run::Throws) {
            ASSERT_EQ(said.size(), 1u);
            // Three lines: the heading, the place, then the exception's own text.
            EXPECT_EQ(said[0], L"程序内部错误\r\n位置: 程序的运行\r\nlost the table");
        } else {
            EXPECT_TRUE(said.empty()) << "a guard's failure is said by its reporter, not again at the top";
        }
    }
}

TEST(SayTopFailure, GoesToStandardErrorWhereThereIsOneElseToAnErrorBox) {
    const std::wstring text = L"程序内部错误\r\n位置: 程序的运行\r\nboom";
    {
        // Each capture has its own block, so this one is gone before the next replaces the same
        // handle.
        StandardStreamCapture swap(STD_ERROR_HANDLE, StandardStreamCapture::To::Pipe);
        RecordingPrompter prompter;
        SayTopFailure(prompter, text);
        // The line end after the text is added for the stream only; the box below gets the text
        // unchanged.
        EXPECT_EQ(DecodedAsReadersDo(swap.Written()), text + L"\r\n");
        EXPECT_TRUE(prompter.shown.empty());
    }
    {
        const StandardStreamCapture swap(STD_ERROR_HANDLE, StandardStreamCapture::To::Nothing);
        RecordingPrompter prompter;
        SayTopFailure(prompter, text);
        // An assertion, since the next line reads the first entry.
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0], (Prompt{text, kAppTitle, PromptIcon::Error, PromptButtons::Ok, 1}));
    }
}

// What escapes a thread, or noexcept code, reaches std::terminate: once the
// program has set it up, the failure is said and the process exits with 1.
TEST(SayFailureOnTerminateDeathTest, AnExceptionEscapingAThreadOrNoexceptCodeIsSaidAndExitsWithOne) {
    // In this style each child process runs the test program afresh up to the statement under
    // test, which suits a test that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Static, so it still exists when std::terminate runs, whichever thread that happens on.
    static RecordingPrompter prompter;
    // The setup is inside the statement because the handler must be set in the child that dies.
    // join() keeps the main thread waiting until the exception ends the process. The last argument
    // must be found in the child's standard error.
    EXPECT_EXIT(
        {
            SayFailureOnTerminate(prompter);
            std::thread([] { throw std::runtime_error("escaped a thread"); }).join();
        },
        ::testing::ExitedWithCode(1), "escaped a thread");
    // A second child, so the handler is set up again. Here the exception ends the process on the
    // calling thread, on its way out of the noexcept lambda.
    EXPECT_EXIT(
        {
            SayFailureOnTerminate(prompter);
            [&]() noexcept { Throw("escaped noexcept code"); }();
        },
        ::testing::ExitedWithCode(1), "escaped noexcept code");
}
