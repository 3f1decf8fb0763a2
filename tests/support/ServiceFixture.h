#pragma once
// Services on Wine's real manager for integration tests: each one runs the
// project's test service (varnicle_testsvc.exe, found beside the test
// program) and is stopped and deleted when its scope ends, however the test
// left it.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace varnicle::test {

struct ScmHandleCloser {
    void operator()(SC_HANDLE handle) const noexcept { CloseServiceHandle(handle); }
};
using ScmHandle = std::unique_ptr<std::remove_pointer_t<SC_HANDLE>, ScmHandleCloser>;

inline constexpr wchar_t kTestServicePrefix[] = L"VarnicleTest_";

struct TestServiceOptions {
    // Generated names are <namePrefix><pid>_<counter>; exactName, when set,
    // is used as it is (e.g. L"UNKNOWN", or a Chinese name).
    std::wstring namePrefix = kTestServicePrefix;
    std::optional<std::wstring> exactName;
    // Unset: the manager shows the name. Any text, the empty one included.
    std::optional<std::wstring> displayName;
    // Set: the description the manager keeps for it (ChangeServiceConfig2).
    std::optional<std::wstring> description;
    DWORD serviceType = SERVICE_WIN32_OWN_PROCESS;
    DWORD startType = SERVICE_DEMAND_START;
    DWORD errorControl = SERVICE_ERROR_NORMAL;
    std::vector<std::wstring> dependencies;
    // Options of the test service, e.g. L"--pause-delay=500" (see its usage).
    std::vector<std::wstring> arguments;
    // The binary path is padded with an ignored argument until it is longer
    // than this many characters.
    size_t binaryPathLongerThan = 0;
};

class ScopedTestService {
public:
    // Throws std::system_error when the service cannot be created.
    explicit ScopedTestService(TestServiceOptions options = {});
    // Stops the service if it runs, deletes it and waits until the manager
    // has really let go of the name; adds a test failure if it has not.
    ~ScopedTestService();
    ScopedTestService(const ScopedTestService&) = delete;
    ScopedTestService& operator=(const ScopedTestService&) = delete;

    const std::wstring& Name() const { return name_; }
    const std::wstring& BinaryPath() const { return binaryPath_; }

    // A fresh handle to the service; null (with GetLastError) on failure.
    ScmHandle Open(DWORD access = SERVICE_ALL_ACCESS) const;

private:
    std::wstring name_;
    std::wstring binaryPath_;
};

// Gives the service (a handle with SERVICE_CHANGE_CONFIG) this description;
// throws std::system_error when the manager refuses.
void SetDescription(SC_HANDLE service, const std::wstring& description);

// varnicle_testsvc.exe beside the running test program; throws
// std::system_error if it is not there.
std::wstring TestServiceExePath();

ScmHandle OpenManager(DWORD access = SC_MANAGER_ALL_ACCESS);

// 0 when the service opens, else the error (1060: no such service).
DWORD OpenServiceError(const std::wstring& name);

// The service's current state as the manager tells it now; 0 when it
// cannot be read.
DWORD StateOf(const std::wstring& name);

// Polls the service's state until it is `state` or the time is up.
testing::AssertionResult WaitForState(const std::wstring& name, DWORD state, DWORD timeoutMs);

// Removes services left by test programs that ended without cleaning up
// (crashed, killed). Only services whose binary path names a test program
// that no longer runs are touched, so programs running beside this one
// keep theirs. Safe to call at the start of any test program.
void RemoveLeftoverTestServices();

}  // namespace varnicle::test
