// The project's test service on Wine's real service control manager, and
// the fixture that creates it: the states a service manager will be shown
// must really happen, and every service a test made must be gone after it.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/ServiceFixture.h"

namespace varnicle::test {
namespace {

// A limit, not a delay: the slowest step in these tests is asked to take 2 * kDelayMs = 1000 ms,
// so a wait that uses up 10 s means the state did not come.
constexpr DWORD kTimeoutMs = 10000;
// The slow lifecycle case queries a pending state right after the call that caused it. The delay
// has to outlast that query, or the state has already passed when it is read.
constexpr DWORD kDelayMs = 500;

class TestServiceTest : public testing::Test {
protected:
    // GoogleTest runs this once before the first test of a suite, and again for
    // TestServiceLifecycle, which inherits it but is a suite of its own.
    static void SetUpTestSuite() { RemoveLeftoverTestServices(); }
};

// A failed ASSERT here returns from this helper alone. The calling test goes on and stops at its
// own next wait for a state.
void Start(const ScopedTestService& service) {
    const ScmHandle handle = service.Open(SERVICE_START);
    ASSERT_TRUE(handle) << GetLastError();
    ASSERT_TRUE(StartServiceW(handle.get(), 0, nullptr)) << GetLastError();
}

// The manager's answer to a control: the error (0 if sent) and the status
// it returned with it.
struct ControlAnswer {
    DWORD error = 0;
    SERVICE_STATUS status{};
};

// One handle carries the rights for pause, continue and stop, so callers need not choose. The
// error is read in the same statement as the failing call, before closing the handle could replace
// it. If the open fails, the status stays zeroed.
ControlAnswer Send(const ScopedTestService& service, DWORD control) {
    ControlAnswer answer;
    const ScmHandle handle = service.Open(SERVICE_PAUSE_CONTINUE | SERVICE_STOP);
    if (!handle || !ControlService(handle.get(), control, &answer.status)) answer.error = GetLastError();
    return answer;
}

// When the open or the query fails, the status comes back all zero. No service state has the value
// 0 (SERVICE_STOPPED is 1), so a comparison with a real state then fails instead of passing by
// accident.
SERVICE_STATUS_PROCESS StatusOf(const ScopedTestService& service) {
    SERVICE_STATUS_PROCESS status{};
    DWORD needed = 0;
    const ScmHandle handle = service.Open(SERVICE_QUERY_STATUS);
    if (handle) {
        QueryServiceStatusEx(handle.get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof(status),
                             &needed);
    }
    return status;
}

struct LifecycleCase {
    const char* label;
    TestServiceOptions options;
    bool slow;  // every step has a delay, so each pending state must be seen
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.label; }

class TestServiceLifecycle : public TestServiceTest, public testing::WithParamInterface<LifecycleCase> {};

TEST_P(TestServiceLifecycle, StartsPausesContinuesAndStops) {
    const LifecycleCase& c = GetParam();
    ScopedTestService service(c.options);
    Start(service);
    if (c.slow) {
        // StartServiceW returns without waiting for the service to be running, so with a start
        // delay the first query must still find it pending.
        EXPECT_EQ(StatusOf(service).dwCurrentState, DWORD{SERVICE_START_PENDING});
    }
    ASSERT_TRUE(WaitForState(service.Name(), SERVICE_RUNNING, kTimeoutMs));

    // The process id has to be read while the service runs, because a stopped service no longer
    // reports one. The handle opened from it keeps the process object alive, so its exit can still
    // be waited for after the stop.
    const DWORD pid = StatusOf(service).dwProcessId;
    ASSERT_NE(pid, 0u);
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    ASSERT_NE(process, nullptr) << GetLastError();
    const std::unique_ptr<void, decltype(&CloseHandle)> processOwner(process, &CloseHandle);

    struct Step {
        DWORD control, pending, settled;
    };
    // The steps form a chain and cannot be reordered: each begins in the state the one before
    // settled in, running to paused, back to running, then to stopped.
    for (const Step& step : {Step{SERVICE_CONTROL_PAUSE, SERVICE_PAUSE_PENDING, SERVICE_PAUSED},
                             Step{SERVICE_CONTROL_CONTINUE, SERVICE_CONTINUE_PENDING, SERVICE_RUNNING},
                             Step{SERVICE_CONTROL_STOP, SERVICE_STOP_PENDING, SERVICE_STOPPED}}) {
        SCOPED_TRACE(testing::Message() << "control " << step.control);
        const ControlAnswer answer = Send(service, step.control);
        ASSERT_EQ(answer.error, 0u);
        // Without a delay the service may have left the pending state before anyone looks, so this
        // is checked in the slow case alone. Both the status returned by the control and a fresh
        // query must show it.
        if (c.slow) {
            EXPECT_EQ(answer.status.dwCurrentState, step.pending);
            EXPECT_EQ(StatusOf(service).dwCurrentState, step.pending);
        }
        ASSERT_TRUE(WaitForState(service.Name(), step.settled, kTimeoutMs));
    }
    EXPECT_EQ(StatusOf(service).dwWin32ExitCode, DWORD{NO_ERROR});
    // The service reports itself stopped while its process is still alive, so the exit needs a
    // wait of its own.
    EXPECT_EQ(WaitForSingleObject(process, kTimeoutMs), WAIT_OBJECT_0) << "the service process did not exit";
}

TestServiceOptions WithArguments(std::vector<std::wstring> arguments) {
    TestServiceOptions o;
    o.arguments = std::move(arguments);
    return o;
}

// Delays(500) gives --start-delay=500 and the same 500 for pause, continue and stop, which gives
// every step of the lifecycle a pending state to observe.
std::vector<std::wstring> Delays(DWORD ms) {
    const std::wstring v = std::to_wstring(ms);
    return {L"--start-delay=" + v, L"--pause-delay=" + v, L"--continue-delay=" + v, L"--stop-delay=" + v};
}

// The process id in the name keeps two test processes running at once from claiming the same
// service. The path is made longer than 300 characters to go past the classic MAX_PATH of 260.
TestServiceOptions LongPathUnicodeName() {
    TestServiceOptions o;
    o.exactName = L"测试服务_" + std::to_wstring(GetCurrentProcessId());
    o.displayName = L"Varnicle 测试服务 «Ünïcödé»";
    o.serviceType = SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS;
    o.binaryPathLongerThan = 300;
    return o;
}

// The label becomes the last part of the test's name, so it must be unique among the cases and
// hold nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, TestServiceLifecycle,
                         testing::Values(LifecycleCase{"Prompt", {}, false},
                                         LifecycleCase{"Slow", WithArguments(Delays(kDelayMs)), true},
                                         LifecycleCase{"LongPathUnicodeName", LongPathUnicodeName(), false}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(TestServiceTest, WithNoPauseTheManagerRefusesPauseAndContinue) {
    ScopedTestService service(WithArguments({L"--no-pause"}));
    Start(service);
    ASSERT_TRUE(WaitForState(service.Name(), SERVICE_RUNNING, kTimeoutMs));
    EXPECT_EQ(Send(service, SERVICE_CONTROL_PAUSE).error, DWORD{ERROR_INVALID_SERVICE_CONTROL});
    // The service was not paused, yet the code is the one for an unaccepted control: what the
    // service accepts decides here. The stop below must still get through.
    EXPECT_EQ(Send(service, SERVICE_CONTROL_CONTINUE).error, DWORD{ERROR_INVALID_SERVICE_CONTROL});
    EXPECT_EQ(StatusOf(service).dwCurrentState, DWORD{SERVICE_RUNNING});
    EXPECT_EQ(Send(service, SERVICE_CONTROL_STOP).error, 0u);
    EXPECT_TRUE(WaitForState(service.Name(), SERVICE_STOPPED, kTimeoutMs));
}

TEST_F(TestServiceTest, WithExitAfterItStopsByItselfOnceRunning) {
    ScopedTestService service(WithArguments({L"--exit-after=" + std::to_wstring(kDelayMs)}));
    Start(service);
    // Seeing it run first proves that the later stop is the timed exit and not a start that
    // failed.
    ASSERT_TRUE(WaitForState(service.Name(), SERVICE_RUNNING, kTimeoutMs));
    ASSERT_TRUE(WaitForState(service.Name(), SERVICE_STOPPED, kTimeoutMs));
    EXPECT_EQ(StatusOf(service).dwWin32ExitCode, DWORD{NO_ERROR});
}

// The bad value does not fail the start itself, as Start asserts that StartServiceW succeeds. It
// shows afterwards, in the exit code of the stopped service.
TEST_F(TestServiceTest, AMalformedOptionStopsItWithInvalidParameter) {
    ScopedTestService service(WithArguments({L"--stop-delay=soon"}));
    Start(service);
    ASSERT_TRUE(WaitForState(service.Name(), SERVICE_STOPPED, kTimeoutMs));
    EXPECT_EQ(StatusOf(service).dwWin32ExitCode, DWORD{ERROR_INVALID_PARAMETER});
}

TEST_F(TestServiceTest, IsCreatedAsAsked) {
    TestServiceOptions options = LongPathUnicodeName();
    options.startType = SERVICE_DISABLED;
    options.errorControl = SERVICE_ERROR_SEVERE;
    options.dependencies = {L"RpcSs"};
    const ScopedTestService service(options);
    EXPECT_EQ(service.Name(), *options.exactName);

    const ScmHandle handle = service.Open(SERVICE_QUERY_CONFIG);
    ASSERT_TRUE(handle) << GetLastError();
    DWORD needed = 0;
    // This call is meant to fail: with no buffer it just reports the size needed. The texts of the
    // configuration lie in the same buffer behind the structure, so the buffer must outlive every
    // use of config.
    QueryServiceConfigW(handle.get(), nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    ASSERT_TRUE(QueryServiceConfigW(handle.get(), config, needed, &needed)) << GetLastError();
    EXPECT_EQ(config->lpDisplayName, *options.displayName);
    EXPECT_EQ(config->dwServiceType, options.serviceType);
    EXPECT_EQ(config->dwStartType, options.startType);
    EXPECT_EQ(config->dwErrorControl, options.errorControl);
    EXPECT_EQ(config->lpBinaryPathName, service.BinaryPath());
    EXPECT_GT(service.BinaryPath().size(), 300u);
    // Wine reports no dependencies (a known gap), so they are not checked.
}

void Running(const ScopedTestService& service) {
    ASSERT_TRUE(WaitForState(service.Name(), SERVICE_RUNNING, kTimeoutMs));
}

// However and in whatever state a test leaves its service, the service is
// stopped and deleted when its scope ends, and the name is free at once.
TEST_F(TestServiceTest, IsGoneWhenItsScopeEndsWhateverItsState) {
    // The member leave is a plain function pointer, so the lambdas in the table can capture
    // nothing and get the service as their argument.
    struct Case {
        const char* how;
        std::vector<std::wstring> arguments;
        void (*leave)(const ScopedTestService&);
        bool throws;
    };
    // 2 * 500 = 1000 ms, long enough for the scope to end while the service is still starting or
    // stopping.
    const std::wstring slowly = std::to_wstring(2 * kDelayMs);
    const Case cases[] = {
        {"running", {}, Running, false},
        {"paused", {},
         [](const ScopedTestService& s) {
             Running(s);
             ASSERT_EQ(Send(s, SERVICE_CONTROL_PAUSE).error, 0u);
             ASSERT_TRUE(WaitForState(s.Name(), SERVICE_PAUSED, kTimeoutMs));
         },
         false},
        {"still starting", {L"--start-delay=" + slowly}, [](const ScopedTestService&) {}, false},
        {"stopping slowly", {L"--stop-delay=" + slowly},
         [](const ScopedTestService& s) {
             Running(s);
             ASSERT_EQ(Send(s, SERVICE_CONTROL_STOP).error, 0u);
         },
         false},
        {"running, left by an exception half-way", {},
         [](const ScopedTestService& s) {
             Running(s);
             throw std::runtime_error("half-way");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Both variables live outside the try block because the service is destroyed on leaving
        // it, before a handler runs. The checks below therefore see the result of the cleanup, and
        // need a copy of the name.
        std::wstring name;
        bool threw = false;
        try {
            const ScopedTestService service(WithArguments(c.arguments));
            name = service.Name();
            Start(service);
            c.leave(service);
        } catch (const std::runtime_error&) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws);
        EXPECT_EQ(OpenServiceError(name), DWORD{ERROR_SERVICE_DOES_NOT_EXIST});
        TestServiceOptions again;
        again.exactName = name;
        // Creating a service under the same name would fail if the old one were merely marked for
        // deletion. The temporary is destroyed at the end of the statement, so it goes through the
        // cleanup too.
        EXPECT_NO_THROW(ScopedTestService{again});
    }
}

// Started by hand rather than by the manager, it must say what it is and
// fail at once, not wait for a manager that will never call.
TEST(TestServiceProgram, RunByHandPrintsItsUsageAndFails) {
    // TRUE makes both ends of the pipe inheritable, which the child's output needs.
    // SetHandleInformation then takes that back for the read end, which stays with this process.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0)) << GetLastError();
    const std::unique_ptr<void, decltype(&CloseHandle)> reader(readEnd, &CloseHandle);
    std::unique_ptr<void, decltype(&CloseHandle)> writer(writeEnd, &CloseHandle);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = writeEnd;
    PROCESS_INFORMATION info{};
    const std::wstring exe = TestServiceExePath();
    // CreateProcessW may write into its command line, so it gets a buffer of its own. The quotes
    // keep a path with spaces in one piece.
    std::wstring commandLine = L"\"" + exe + L"\"";
    ASSERT_TRUE(CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                               nullptr, &startup, &info))
        << GetLastError();
    CloseHandle(info.hThread);
    const std::unique_ptr<void, decltype(&CloseHandle)> process(info.hProcess, &CloseHandle);
    writer.reset();  // the child holds the only write end: reading ends when it exits

    std::string output;
    char chunk[512];
    DWORD got = 0;
    while (ReadFile(readEnd, chunk, sizeof(chunk), &got, nullptr) && got > 0) output.append(chunk, got);
    // The pipe can end shortly before the process object is signalled. Asking for the exit code
    // without this wait could return STILL_ACTIVE, which is not zero either and would pass the
    // check below.
    ASSERT_EQ(WaitForSingleObject(info.hProcess, kTimeoutMs), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    EXPECT_NE(code, 0u);
    EXPECT_THAT(output, testing::HasSubstr("--start-delay=MS"));
}

}  // namespace
}  // namespace varnicle::test
