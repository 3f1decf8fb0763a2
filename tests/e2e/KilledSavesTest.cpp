// The real program saving over an existing profile, killed at instants
// spread over the save: the old profile must come through byte for byte
// (or, once the program is past the replacement, be the whole new one),
// nothing but the profile and the save's own temporary file may be in the
// profile folder, and the next start of the program removes what a killed
// save left behind.
//
// The program runs from a temporary program folder of its own, on Wine's
// real manager with 500 extra services, so that the save's per-row loop
// lasts long enough to be hit.
#include "platform/Handles.h"
#include "support/ServiceFixture.h"
#include "support/TempFolder.h"
#include "support/WindowTree.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwctype>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnicle::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kExtraServices = 520;
constexpr int kKills = 20;
constexpr wchar_t kQuestionTitle[] = L"提示1.5";
constexpr wchar_t kProfile[] = L"kill.ini";
constexpr wchar_t kRowText[] = L"保存当前服务设置 ";  // the progress panel's row counter
constexpr wchar_t kTempPrefix[] = L"~varnicle-save-";
constexpr DWORD kRunTimeoutMs = 60000;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string Utf8(const std::wstring& text) {
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string Gbk(const std::wstring& text) {
    const int n =
        WideCharToMultiByte(936, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(936, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// The temporary file of a whole-file save, told by its name alone.
bool IsSaveTemp(const std::wstring& name) {
    const std::wstring lower = Lower(name);
    return StartsWith(lower, kTempPrefix) && lower.size() > 4 && lower.compare(lower.size() - 4, 4, L".tmp") == 0;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data{};
    const UniqueFind find = AdoptFind(FindFirstFileW((folder + L"*").c_str(), &data));
    if (!find) return names;
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(data.cFileName);
    } while (FindNextFileW(find.get(), &data));
    return names;
}

size_t CountSaveTemps(const std::wstring& folder) {
    const auto names = FilesIn(folder);
    return static_cast<size_t>(std::count_if(names.begin(), names.end(), IsSaveTemp));
}

// A profile without its date and time lines: two whole saves of the same
// table differ in nothing else.
std::string WithoutSaveTime(const std::string& bytes) {
    const std::string date = Gbk(L"日期="), time = Gbk(L"时间=");
    std::string out;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        end = end == std::string::npos ? bytes.size() : end + 2;
        const std::string line = bytes.substr(start, end - start);
        if (line.rfind(date, 0) != 0 && line.rfind(time, 0) != 0) out += line;
        start = end;
    }
    return out;
}

struct HandleCloser {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// One run of the copied program; ended if it still runs when the scope ends.
class ProgramRun {
public:
    ProgramRun(const std::wstring& exe, const std::wstring& arguments) {
        std::wstring line = L"\"" + exe + L"\" " + arguments;
        std::vector<wchar_t> writable(line.begin(), line.end());
        writable.push_back(L'\0');
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
            return;
        process_.reset(info.hProcess);
        UniqueHandle thread(info.hThread);
        threadId_ = info.dwThreadId;
    }
    ~ProgramRun() {
        if (process_ && !Ended(0)) Kill();
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool Started() const { return process_ != nullptr; }
    DWORD ThreadId() const { return threadId_; }
    bool Ended(DWORD waitMs) const { return WaitForSingleObject(process_.get(), waitMs) == WAIT_OBJECT_0; }
    DWORD ExitCode() const {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process_.get(), &code);
        return code;
    }
    // Ends the process and waits until the system has closed its files.
    // False when it had already ended by itself.
    bool Kill() const {
        const bool killed = TerminateProcess(process_.get(), 99) != 0;
        WaitForSingleObject(process_.get(), INFINITE);
        return killed && ExitCode() == 99;
    }

private:
    UniqueHandle process_;
    DWORD threadId_ = 0;
};

std::wstring TextOf(HWND window) {
    // Another process's static control: its text is read from the system,
    // without waiting on the program's queue.
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

HWND QuestionBoxOf(const ProgramRun& run) {
    for (HWND window : TopWindowsOf(run.ThreadId()))
        if (IsWindowVisible(window) && ClassOf(window) == L"#32770" && TextOf(window) == kQuestionTitle)
            return window;
    return nullptr;
}

// The progress panel's row counter ("保存当前服务设置 7 / 540"; before any
// save it reads "保存当前服务设置 1/1"), a label of the hidden main window.
HWND RowCounterOf(const ProgramRun& run) {
    for (HWND top : TopWindowsOf(run.ThreadId()))
        for (HWND child : Descendants(top))
            if (StartsWith(TextOf(child), kRowText)) return child;
    return nullptr;
}

struct RowCounter {
    int row = 0;
    int rows = 0;
};

RowCounter ParseRowCounter(const std::wstring& text) {
    RowCounter counter;
    // Only the count a save writes has blanks around the slash.
    if (StartsWith(text, kRowText) && text.find(L" / ") != std::wstring::npos)
        std::swscanf(text.c_str() + std::wstring_view(kRowText).size(), L"%d / %d", &counter.row, &counter.rows);
    return counter;
}

// Waits for the overwrite question, checks what it asks and answers Yes.
// Returns the moment of the answer; none (with a failure added) when there
// was no question to answer.
std::optional<Clock::time_point> AnswerYes(const ProgramRun& run) {
    const auto start = Clock::now();
    HWND box = nullptr;
    while (!(box = QuestionBoxOf(run))) {
        if (run.Ended(0)) {
            ADD_FAILURE() << "the program ended (exit code " << run.ExitCode() << ") without asking to overwrite";
            return std::nullopt;
        }
        if (MsSince(start) > kRunTimeoutMs) {
            ADD_FAILURE() << "no box titled 提示1.5 within " << kRunTimeoutMs << " ms";
            return std::nullopt;
        }
        Sleep(5);
    }
    const HWND yes = GetDlgItem(box, IDYES);
    EXPECT_TRUE(yes != nullptr && GetDlgItem(box, IDNO) != nullptr) << "the question has no Yes and No buttons";
    bool named = false;
    for (HWND child : Descendants(box))
        if (StartsWith(TextOf(child), L"文件 'kill.ini' 已经存在")) named = true;
    EXPECT_TRUE(named) << "the question does not name kill.ini";
    const auto answered = Clock::now();
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), reinterpret_cast<LPARAM>(yes));
    return answered;
}

// Sleeps most of the way and spins the rest, so that the instant is met
// to about a millisecond.
void WaitUntil(Clock::time_point instant) {
    for (;;) {
        const double left = std::chrono::duration<double, std::milli>(instant - Clock::now()).count();
        if (left <= 0) return;
        if (left > 3) Sleep(static_cast<DWORD>(left - 2));
        else SwitchToThread();
    }
}

class KilledSaves : public testing::Test {
protected:
    void SetUp() override {
        const auto start = Clock::now();
        RemoveLeftoverTestServices();
        // One after another: Wine's manager has been seen to answer
        // "invalid handle" to clients creating services side by side.
        for (int i = 0; i < kExtraServices; ++i) {
            TestServiceOptions options;
            options.namePrefix = L"VarnicleTest_Kill";
            options.displayName = L"中断保存测试 " + std::to_wstring(i);
            services_.push_back(std::make_unique<ScopedTestService>(options));
        }
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring built = self;
        built = built.substr(0, built.find_last_of(L"\\/") + 1) + L"varnicle.exe";
        exe_ = program_.Path() + L"varnicle.exe";
        ASSERT_TRUE(CopyFileW(built.c_str(), exe_.c_str(), TRUE)) << "cannot copy " << Utf8(built);
        folder_ = program_.Path() + L"Configurations\\";
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
        std::printf("%d services made in %.0f ms\n", kExtraServices, MsSince(start));
    }

    void TearDown() override {
        const auto start = Clock::now();
        services_.clear();
        std::printf("services deleted in %.0f ms\n", MsSince(start));
    }

    std::wstring ProfilePath() const { return folder_ + kProfile; }

    std::vector<std::unique_ptr<ScopedTestService>> services_;
    TempFolder program_;
    std::wstring exe_;
    std::wstring folder_;
};

struct KillRecord {
    double askedMs = 0;       // from the start to the question
    double atMs = 0;          // after the answer
    std::wstring counter;     // the row counter just before the kill
    bool killed = false;      // false: the program had ended by itself
    bool oldProfile = false;  // the profile was byte for byte the old one
    size_t temps = 0;         // temporary files left in the folder
};

// Killing the program anywhere in a save leaves the old profile whole. A save
// that deleted the old profile first or wrote it key by key fails the byte
// comparison for every kill inside the per-row loop (missing or partial
// file); a save through a differently named side file, or one whose next
// start did not clear leftovers, fails the folder checks.
TEST_F(KilledSaves, LeaveTheOldProfileWholeAndTheNextStartClearsLeftovers) {
    const std::string old = Gbk(L"[Ruxel Profile Data 0.1.4]\r\n日期=2024-01-02\r\n时间=03:04:05\r\n数量=1\r\n"
                                L"属性=全部服务 - 全部状态\r\n[KilledSaveOld]\r\n描述=旧的配置 \r\n启动状态=手动  \r\n");
    WriteFileBytes(ProfilePath(), old);
    ASSERT_EQ(ReadFileBytes(ProfilePath()), old);

    // One whole run, answered Yes: how long the save takes after the answer,
    // where its per-row loop lies, and what a whole new profile looks like.
    double totalMs = 0, loopStartMs = -1, loopEndMs = -1;
    int rows = 0;
    std::string whole;
    {
        const auto started = Clock::now();
        const ProgramRun run(exe_, L"Save=kill.ini");
        ASSERT_TRUE(run.Started());
        const auto answer = AnswerYes(run);
        ASSERT_TRUE(answer);
        const Clock::time_point answered = *answer;
        // Watching the counter costs the program nothing: the text is read
        // from the system, not asked of the program.
        const HWND counterLabel = RowCounterOf(run);
        ASSERT_NE(counterLabel, nullptr) << "no progress panel in the program";
        while (!run.Ended(0)) {
            const RowCounter counter = ParseRowCounter(TextOf(counterLabel));
            if (counter.rows > 0 && loopStartMs < 0) loopStartMs = MsSince(answered);
            if (counter.rows > 0 && counter.row == counter.rows && loopEndMs < 0) loopEndMs = MsSince(answered);
            rows = std::max(rows, counter.rows);
            if (MsSince(answered) > kRunTimeoutMs) break;
            Sleep(1);
        }
        ASSERT_TRUE(run.Ended(0)) << "the save did not end";
        totalMs = MsSince(answered);
        EXPECT_EQ(run.ExitCode(), 0u);
        std::printf("whole run: %.0f ms from start, %.0f ms after the answer; rows %d, per-row loop seen from "
                    "%.0f ms to %.0f ms after the answer\n",
                    MsSince(started), totalMs, rows, loopStartMs, loopEndMs);
        whole = ReadFileBytes(ProfilePath());
    }
    ASSERT_NE(whole, old) << "the answered save did not replace the profile";
    ASSERT_NE(whole.find("[" + Gbk(services_.back()->Name()) + "]"), std::string::npos)
        << "the new profile lacks the services made for this test";
    ASSERT_GE(rows, kExtraServices);
    ASSERT_GE(loopStartMs, 0) << "the per-row loop was never seen";
    WriteFileBytes(ProfilePath(), old);

    std::vector<KillRecord> kills;
    for (int k = 0; k < kKills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        KillRecord record;
        // Every other kill is aimed at the per-row loop, which is a small
        // part of the run: after the counter first shows a row, spread over
        // the loop's length as the whole run showed it. The others are
        // spread over the whole run.
        const bool aimedAtLoop = k % 2 == 0;
        const int nth = k / 2, aimed = kKills / 2;
        const double loopMs = std::max(loopEndMs - loopStartMs, 1.0);
        record.atMs = aimedAtLoop ? loopMs * (nth + 0.5) / aimed : totalMs * (nth + 0.5) / aimed;
        {
            const auto started = Clock::now();
            const ProgramRun run(exe_, L"Save=kill.ini");
            ASSERT_TRUE(run.Started());
            // Found before the answer, so that the kill waits for nothing
            // but the reading of one text.
            for (int i = 0; i < 12000 && !QuestionBoxOf(run) && !run.Ended(0); ++i) Sleep(5);
            const HWND counterLabel = RowCounterOf(run);
            ASSERT_NE(counterLabel, nullptr);
            const auto answer = AnswerYes(run);
            record.askedMs = MsSince(started);
            ASSERT_TRUE(answer);
            const Clock::time_point answered = *answer;
            Clock::time_point from = answered;
            if (aimedAtLoop) {
                while (!run.Ended(0) && MsSince(answered) < kRunTimeoutMs) {
                    const RowCounter shown = ParseRowCounter(TextOf(counterLabel));
                    if (shown.rows > 0) break;
                    SwitchToThread();
                }
                from = Clock::now();
            }
            WaitUntil(from + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double, std::milli>(record.atMs)));
            record.atMs = MsSince(answered);
            record.counter = TextOf(counterLabel);
            record.killed = run.Kill();
        }
        const std::string now = ReadFileBytes(ProfilePath());
        record.oldProfile = now == old;
        // Past the replacement the new profile is there, whole; anything
        // else (missing, empty, cut short) is a lost profile.
        EXPECT_TRUE(record.oldProfile || WithoutSaveTime(now) == WithoutSaveTime(whole))
            << "after a kill at " << record.atMs << " ms (" << Utf8(record.counter) << ") the profile is "
            << now.size() << " bytes, neither the old one nor a whole new one";
        const RowCounter counter = ParseRowCounter(record.counter);
        if (record.killed && counter.rows > 0 && counter.row < counter.rows) {
            EXPECT_TRUE(record.oldProfile) << "killed inside the per-row loop, yet the profile changed";
        }
        // Only the profile and this run's temporary file: the start of this
        // run removed what the previous kill left.
        for (const std::wstring& name : FilesIn(folder_)) {
            if (name == kProfile) continue;
            EXPECT_TRUE(IsSaveTemp(name)) << "unexpected file " << Utf8(name);
            EXPECT_EQ(Lower(name).find(L"kill"), std::wstring::npos) << Utf8(name);
        }
        record.temps = CountSaveTemps(folder_);
        EXPECT_LE(record.temps, 1u) << "a leftover of an earlier kill was not removed";
        kills.push_back(record);
        if (record.oldProfile) continue;
        WriteFileBytes(ProfilePath(), old);  // the next kill starts from the old profile again
    }

    int inLoop = 0, changed = 0, leftovers = 0;
    for (const KillRecord& record : kills) {
        const RowCounter counter = ParseRowCounter(record.counter);
        const bool loop = record.killed && counter.rows > 0 && counter.row < counter.rows;
        inLoop += loop ? 1 : 0;
        changed += record.oldProfile ? 0 : 1;
        leftovers += static_cast<int>(record.temps);
        std::printf("asked after %5.0f ms, kill at %6.1f ms: %-9s %-28s profile %s%s\n", record.askedMs, record.atMs,
                    record.killed ? "killed" : "had ended", Utf8(record.counter).c_str(),
                    record.oldProfile ? "old" : "whole new", record.temps ? ", temporary file left" : "");
    }
    std::printf("%d kills inside the per-row loop, %d after the replacement, %d left a temporary file\n", inLoop,
                changed, leftovers);
    EXPECT_GE(inLoop, 1) << "no kill landed in the per-row loop: the save is too short to test";

    // The next start clears what killed saves leave, and only that: one
    // leftover is planted so that there is always one to clear.
    const std::wstring planted = folder_ + L"~varnicle-save-0BADF00D.tmp";
    WriteFileBytes(planted, "cut short");
    const std::string before = ReadFileBytes(ProfilePath());
    {
        const ProgramRun run(exe_, L"Save=other.ini");
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(run.Ended(kRunTimeoutMs)) << "Save=other.ini did not end";
        EXPECT_EQ(run.ExitCode(), 0u);
    }
    EXPECT_EQ(CountSaveTemps(folder_), 0u) << "leftover temporary files survived a start";
    EXPECT_TRUE(FileExists(folder_ + L"other.ini"));
    EXPECT_EQ(ReadFileBytes(ProfilePath()), before) << "a save to another profile touched kill.ini";
}

}  // namespace
}  // namespace varnicle::test
