/*
 * Turns a caught exception into a CaughtFailure and hands it to the installed reporter or, with
 * none installed, to the debug output and a bounded list in memory. ReportCaughtFailure passes the
 * current exception to ReportFailure, which sets the flag, describes the exception and then picks
 * the destination. The reporter pointer and the flag are atomic and the list has its own mutex,
 * because failures may arrive from different threads.
 */
#include "platform/FailureReport.h"
#include "platform/CodePages.h"
#include "platform/SkipOnFailure.h"

#include <windows.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

namespace varnicle {
namespace {

constexpr std::size_t kKeptFailures = 64;

std::atomic<FailureReporter*> g_reporter{nullptr};
std::atomic<bool> g_anyCaught{false};

struct Kept {
    std::mutex mutex;
    std::deque<CaughtFailure> failures;
};
// Built on first use, so a report made during another file's static initialization still finds the
// mutex and list constructed.
Kept& KeptFailures() {
    static Kept kept;
    return kept;
}

// An exception's narrow text: UTF-8 where it is valid UTF-8, else the
// system's code page (what the runtime library writes its messages in).
std::wstring Widen(const char* text) {
    if (!text) return {};
    const std::string_view bytes(text);
    if (std::optional<std::wstring> utf8 = FromCodePageIfValid(bytes, kUtf8CodePage)) return std::move(*utf8);
    return FromCodePage(bytes, CP_ACP);
}

void Keep(const CaughtFailure& failure) {
    const std::wstring line = L"Varnicle: " + FailureText(failure) + L"\r\n";
    // Written before the list is touched: if push_back runs out of memory, the line has already
    // gone out.
    OutputDebugStringW(line.c_str());
    Kept& kept = KeptFailures();
    const std::scoped_lock lock(kept.mutex);
    kept.failures.push_back(failure);
    // A 65th failure pushes out the oldest, so a handler that keeps failing cannot grow the list
    // without bound.
    if (kept.failures.size() > kKeptFailures) kept.failures.pop_front();
}

}  // namespace

std::wstring FailureText(const CaughtFailure& failure) {
    std::wstring text = L"程序内部错误\r\n位置: " + failure.where + L"\r\n" + failure.what;
    // Tests whether a code is present, not its value, so a code of 0 is still printed.
    if (failure.code)
        text += L"\r\n错误代码: " + failure.category + L" " + std::to_wstring(*failure.code);
    return text;
}

CaughtFailure DescribeFailure(std::wstring_view where, const std::exception_ptr& failure) {
    CaughtFailure described{std::wstring(where), {}, std::nullopt, {}};
    try {
        // Rethrowing lets the catch clauses sort the exception by type; the derived types must
        // stay ahead of std::exception, or their code and wording would be lost. A null pointer
        // falls through to the unknown text.
        if (failure) std::rethrow_exception(failure);
        described.what = L"未知的异常";
    } catch (const std::system_error& error) {
        described.what = Widen(error.what());
        described.code = error.code().value();
        described.category = Widen(error.code().category().name());
    } catch (const std::bad_alloc&) {
        described.what = L"内存不足";
    } catch (const std::exception& error) {
        described.what = Widen(error.what());
    } catch (...) {
        described.what = L"未知的异常";
    }
    return described;
}

FailureReporter* InstallFailureReporter(FailureReporter* reporter) noexcept { return g_reporter.exchange(reporter); }

void ReportCaughtFailure(std::wstring_view where) noexcept { ReportFailure(where, std::current_exception()); }

void ReportFailure(std::wstring_view where, const std::exception_ptr& failure) noexcept {
    // Counted before anything that could itself fail.
    g_anyCaught = true;
    try {
        const CaughtFailure described = DescribeFailure(where, failure);
        // Loaded once, so the null test and the call use the same pointer even if another thread
        // swaps reporters in between.
        if (FailureReporter* reporter = g_reporter.load())
            reporter->Report(described);
        else
            Keep(described);
    } catch (...) {
        // Out of memory while describing it: the fixed words still reach the debug output.
        OutputDebugStringW(L"Varnicle: 程序内部错误 (无法描述)\r\n");
    }
}

std::wstring SkippedStepName(const std::source_location& where) {
    std::string_view file = where.file_name();
    // For "C:\src\Form2.cpp" the last separator is at index 6, so 7 characters go and "Form2.cpp"
    // remains.
    if (const auto slash = file.find_last_of("\\/"); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    return L"跳过的步骤 (" + Widen(std::string(file).c_str()) + L" 第 " + std::to_wstring(where.line()) + L" 行)";
}

bool AnyFailureCaught() noexcept { return g_anyCaught; }

std::vector<CaughtFailure> FailuresKept() {
    Kept& kept = KeptFailures();
    const std::scoped_lock lock(kept.mutex);
    return {kept.failures.begin(), kept.failures.end()};
}

void ForgetCaughtFailures() {
    g_anyCaught = false;
    Kept& kept = KeptFailures();
    const std::scoped_lock lock(kept.mutex);
    kept.failures.clear();
}

}  // namespace varnicle
