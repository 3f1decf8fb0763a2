/*
 * Starts child processes with CreateProcessW in two ways. Run blocks: it gives the child the write
 * end of a pipe as standard output, collects the bytes until the pipe ends, then takes the exit
 * code. RunningProgram keeps just the process handle, which its destructor waits on before
 * closing.
 */
#include "ChildProcess.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace varnicle::bench {
namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const noexcept {
        // unique_ptr skips null by itself, but INVALID_HANDLE_VALUE is not null and has to be
        // tested here.
        if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// CreateProcessW may write into the command line.
std::vector<wchar_t> Writable(const std::wstring& text) {
    std::vector<wchar_t> out(text.begin(), text.end());
    out.push_back(L'\0');
    return out;
}

}  // namespace

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    // For C:\b\x.exe the last separator is at index 4, so five characters stay: C:\b\. Without a
    // separator, npos + 1 wraps to 0 and the result is empty.
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

RunResult Run(const std::wstring& commandLine) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
    const Handle reader(readEnd);
    Handle writer(writeEnd);
    // CreatePipe made both ends inheritable; the child should get the write end alone.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION info{};
    auto line = Writable(commandLine);
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info))
        throw std::runtime_error("CreateProcess failed");
    const Handle process(info.hProcess);
    const Handle thread(info.hThread);
    writer.reset();  // only the child holds the write end now: reading ends with it

    RunResult result;
    // Large reads: a report of megabytes in 4 KB pieces costs the reader more than the writer.
    std::vector<char> chunk(1 << 16);
    DWORD read = 0;
    while (ReadFile(readEnd, chunk.data(), static_cast<DWORD>(chunk.size()), &read, nullptr) && read > 0)
        result.output.append(chunk.data(), read);
    // Waiting comes after the reading: a child blocked on a full pipe would never exit.
    WaitForSingleObject(info.hProcess, INFINITE);
    GetExitCodeProcess(info.hProcess, &result.exitCode);
    return result;
}

RunningProgram::RunningProgram(const std::wstring& commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    auto line = Writable(commandLine);
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return;
    CloseHandle(info.hThread);
    process_ = info.hProcess;
}

RunningProgram::~RunningProgram() {
    if (!process_) return;
    if (!WaitForExit(10000)) TerminateProcess(process_, 1);
    CloseHandle(process_);
}

bool RunningProgram::WaitForExit(DWORD milliseconds) const {
    return process_ && WaitForSingleObject(process_, milliseconds) == WAIT_OBJECT_0;
}

}  // namespace varnicle::bench
