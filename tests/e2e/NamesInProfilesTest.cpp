// Service names through the real program's Save=, Check= and Load= on Wine's
// real manager: names that code page 936 cannot hold ("atk한", "atk글",
// both "atk?" in that code page) each keep a section of their own in a
// profile written in UTF-8, and only their own service changes; names with a
// blank at an end, which no section can hold, are named apart and never
// taken for the name they trim to.
//
// The console companion runs from a temporary program folder of its own,
// its output and errors written to files, without a console (so in UTF-8,
// with the mark, every name as it is).
#include "platform/Handles.h"
#include "support/ServiceFixture.h"
#include "support/TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace varnicle::test {
namespace {

constexpr DWORD kRunTimeoutMs = 120000;
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr wchar_t kNamesNotHeldHeading[] = L"名称无法存入配置文件 (首尾有空白等), 不保存也不比较: ";

std::string Utf8(const std::wstring& text) {
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring Decoded(const std::string& bytes, UINT codePage) {
    const int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
}

// A profile's or a stream's text: UTF-8 behind its mark, else code page 936.
std::wstring TextOf(const std::string& bytes) {
    if (bytes.rfind(kUtf8Mark, 0) == 0) return Decoded(bytes.substr(3), CP_UTF8);
    return Decoded(bytes, 936);
}

size_t Occurrences(const std::wstring& text, const std::wstring& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct HandleCloser {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

struct Outcome {
    DWORD exitCode = STILL_ACTIVE;
    std::wstring out, err;
};

DWORD StartTypeOf(const std::wstring& name) {
    const ScmHandle manager = OpenManager(SC_MANAGER_CONNECT);
    const ScmHandle service(OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_CONFIG));
    if (!service) return 0xFFFFFFFF;
    std::vector<BYTE> buffer(8192);
    DWORD needed = 0;
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    if (!QueryServiceConfigW(service.get(), config, static_cast<DWORD>(buffer.size()), &needed)) return 0xFFFFFFFF;
    return config->dwStartType;
}

void SetStartType(const std::wstring& name, DWORD startType) {
    const ScmHandle manager = OpenManager();
    const ScmHandle service(OpenServiceW(manager.get(), name.c_str(), SERVICE_CHANGE_CONFIG));
    ASSERT_TRUE(service);
    ASSERT_TRUE(ChangeServiceConfigW(service.get(), SERVICE_NO_CHANGE, startType, SERVICE_NO_CHANGE, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

class NamesInProfiles : public testing::Test {
protected:
    void SetUp() override {
        RemoveLeftoverTestServices();
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring built = self;
        built = built.substr(0, built.find_last_of(L"\\/") + 1) + L"varnicle.com";
        program_ = folder_.Path() + L"varnicle.com";
        ASSERT_TRUE(CopyFileW(built.c_str(), program_.c_str(), TRUE)) << "cannot copy " << Utf8(built);
        profiles_ = folder_.Path() + L"Configurations\\";
        ASSERT_TRUE(CreateDirectoryW(profiles_.c_str(), nullptr));
    }

    // A service of this exact name, its start type and display name (the
    // profile's description) as given.
    const std::wstring& Make(const std::wstring& name, DWORD startType, const std::wstring& display) {
        TestServiceOptions options;
        options.exactName = name;
        options.startType = startType;
        options.displayName = display;
        services_.push_back(std::make_unique<ScopedTestService>(options));
        return services_.back()->Name();
    }

    // One run of the console companion, its streams written to files.
    Outcome Run(const std::wstring& arguments) {
        const std::wstring outPath = folder_.Path() + L"out.txt", errPath = folder_.Path() + L"err.txt";
        Outcome outcome;
        {
            SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
            const UniqueFile out = AdoptFile(CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            const UniqueFile err = AdoptFile(CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!out || !err) {
                ADD_FAILURE() << "cannot create the output files";
                return outcome;
            }
            std::wstring line = L"\"" + program_ + L"\" \"" + arguments + L"\"";
            std::vector<wchar_t> writable(line.begin(), line.end());
            writable.push_back(L'\0');
            STARTUPINFOW startup{};
            startup.cb = sizeof(startup);
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = nullptr;
            startup.hStdOutput = out.get();
            startup.hStdError = err.get();
            PROCESS_INFORMATION info{};
            if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                                folder_.Path().c_str(), &startup, &info)) {
                ADD_FAILURE() << "cannot start " << Utf8(line) << ": " << GetLastError();
                return outcome;
            }
            const UniqueHandle process(info.hProcess);
            const UniqueHandle thread(info.hThread);
            if (WaitForSingleObject(process.get(), kRunTimeoutMs) != WAIT_OBJECT_0) {
                TerminateProcess(process.get(), 99);
                WaitForSingleObject(process.get(), INFINITE);
                ADD_FAILURE() << Utf8(arguments) << " did not end";
            }
            GetExitCodeProcess(process.get(), &outcome.exitCode);
        }
        outcome.out = TextOf(ReadFileBytes(outPath));
        outcome.err = TextOf(ReadFileBytes(errPath));
        return outcome;
    }

    std::string Profile(const std::wstring& name) const { return ReadFileBytes(profiles_ + name); }

    // The undo points of the folder, by name.
    std::vector<std::wstring> UndoPoints() const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data{};
        const UniqueFind find = AdoptFind(FindFirstFileW((profiles_ + L"撤销点*.ini").c_str(), &data));
        if (!find) return names;
        do names.emplace_back(data.cFileName);
        while (FindNextFileW(find.get(), &data));
        return names;
    }

    TempFolder folder_;
    std::wstring program_, profiles_;
    std::vector<std::unique_ptr<ScopedTestService>> services_;
};

}  // namespace

// Saved, both names keep a section each in a profile in UTF-8 (the save says
// why); checked on the unchanged machine, nothing differs; after one of them
// changed, the check names that one, the apply changes that one back and
// leaves the other as it is, and its undo point (two sections again) puts
// the change back.
TEST_F(NamesInProfiles, NamesCodePage936CannotHoldAreSavedCheckedAndAppliedToTheirOwnService) {
    const std::wstring tag = L"VarnicleTest_" + std::to_wstring(GetCurrentProcessId());
    const std::wstring disabled = Make(tag + L"_atk한", SERVICE_DISABLED, L"설명 한");
    const std::wstring manual = Make(tag + L"_atk글", SERVICE_DEMAND_START, L"설명 글");

    const Outcome saved = Run(L"Save=hangul.ini");
    ASSERT_EQ(saved.exitCode, 0u) << Utf8(saved.err);
    const std::string bytes = Profile(L"hangul.ini");
    ASSERT_EQ(bytes.rfind(kUtf8Mark, 0), 0u) << "not UTF-8 with its mark";
    const std::wstring profile = TextOf(bytes);
    EXPECT_NE(profile.find(L"[" + disabled + L"]\r\n描述=설명 한\r\n启动状态=禁用  \r\n"), std::wstring::npos)
        << Utf8(profile);
    EXPECT_NE(profile.find(L"[" + manual + L"]\r\n描述=설명 글\r\n启动状态=手动  \r\n"), std::wstring::npos)
        << Utf8(profile);
    EXPECT_EQ(profile.find(L"atk?"), std::wstring::npos);
    EXPECT_NE(saved.err.find(L"已保存为 UTF-8 (带字节顺序标记), 因为代码页 936 (GBK) 无法准确保存 \""), std::wstring::npos)
        << Utf8(saved.err);

    const Outcome unchanged = Run(L"Check=hangul.ini");
    EXPECT_EQ(unchanged.exitCode, 0u) << Utf8(unchanged.out);
    EXPECT_NE(unchanged.out.find(disabled + L" / Matched Current State - 禁用"), std::wstring::npos) << Utf8(unchanged.out);
    EXPECT_NE(unchanged.out.find(manual + L" / Matched Current State - 手动"), std::wstring::npos) << Utf8(unchanged.out);

    SetStartType(manual, SERVICE_DISABLED);
    const Outcome drifted = Run(L"Check=hangul.ini");
    EXPECT_EQ(drifted.exitCode, 3u) << Utf8(drifted.out);
    EXPECT_NE(drifted.out.find(manual + L" / Would Change State - 禁用   To 手动"), std::wstring::npos) << Utf8(drifted.out);
    EXPECT_EQ(Occurrences(drifted.out, L"Would Change State"), 1u) << Utf8(drifted.out);

    const Outcome applied = Run(L"Load=hangul.ini");
    EXPECT_EQ(applied.exitCode, 0u) << Utf8(applied.out) << Utf8(applied.err);
    EXPECT_NE(applied.out.find(manual + L" / Changed State - 禁用   To 手动"), std::wstring::npos) << Utf8(applied.out);
    EXPECT_EQ(StartTypeOf(manual), DWORD{SERVICE_DEMAND_START});
    EXPECT_EQ(StartTypeOf(disabled), DWORD{SERVICE_DISABLED});

    const std::vector<std::wstring> points = UndoPoints();
    ASSERT_EQ(points.size(), 1u);
    const std::string undoBytes = Profile(points[0]);
    EXPECT_EQ(undoBytes.rfind(kUtf8Mark, 0), 0u) << "the undo point is not UTF-8 with its mark";
    const std::wstring undo = TextOf(undoBytes);
    EXPECT_NE(undo.find(L"[" + manual + L"]\r\n描述=설명 글\r\n启动状态=禁用  \r\n"), std::wstring::npos) << Utf8(undo);
    EXPECT_NE(undo.find(L"[" + disabled + L"]\r\n描述=설명 한\r\n启动状态=禁用  \r\n"), std::wstring::npos)
        << Utf8(undo);

    const Outcome undone = Run(L"Load=" + points[0]);
    EXPECT_EQ(undone.exitCode, 0u) << Utf8(undone.out) << Utf8(undone.err);
    EXPECT_EQ(StartTypeOf(manual), DWORD{SERVICE_DISABLED});
    EXPECT_EQ(StartTypeOf(disabled), DWORD{SERVICE_DISABLED});
}

// Names with a blank at either end: the reader would take their sections for
// the name they trim to, which here is a third service's. The save writes no
// section for them and names them; the check and the apply name them once,
// apart, count them as no difference, and never take the third one's entry
// for theirs (nor theirs for the third one's).
TEST_F(NamesInProfiles, NamesWithBlanksAtTheirEndsAreNamedApartAndNeverTakenForAnother) {
    const std::wstring tag = L"VarnicleTest_" + std::to_wstring(GetCurrentProcessId()) + L"_pad";
    const std::wstring plain = Make(tag, SERVICE_DEMAND_START, L"没有空白");
    const std::wstring leading = Make(L" " + tag, SERVICE_DISABLED, L"前面有空白");
    const std::wstring trailing = Make(tag + L" ", SERVICE_AUTO_START, L"后面有空白");

    const Outcome saved = Run(L"Save=blanks.ini");
    ASSERT_EQ(saved.exitCode, 0u) << Utf8(saved.err);
    const std::wstring profile = TextOf(Profile(L"blanks.ini"));
    EXPECT_EQ(Occurrences(profile, tag), 1u) << "one section: " << Utf8(profile);
    EXPECT_NE(profile.find(L"[" + plain + L"]\r\n描述=没有空白\r\n启动状态=手动  \r\n"), std::wstring::npos)
        << Utf8(profile);
    EXPECT_EQ(profile.find(L"空白\r\n启动状态=禁用"), std::wstring::npos) << Utf8(profile);
    EXPECT_NE(saved.err.find(std::wstring(kNamesNotHeldHeading) + L"2"), std::wstring::npos) << Utf8(saved.err);
    EXPECT_NE(saved.err.find(L"\"" + leading + L"\""), std::wstring::npos) << Utf8(saved.err);
    EXPECT_NE(saved.err.find(L"\"" + trailing + L"\""), std::wstring::npos) << Utf8(saved.err);

    for (const wchar_t* keyword : {L"Check=", L"Load="}) {
        SCOPED_TRACE(Utf8(keyword));
        const Outcome run = Run(keyword + std::wstring(L"blanks.ini"));
        EXPECT_EQ(run.exitCode, 0u) << Utf8(run.out) << Utf8(run.err);
        EXPECT_EQ(Occurrences(run.out, kNamesNotHeldHeading), 1u) << Utf8(run.out);
        EXPECT_NE(run.out.find(std::wstring(kNamesNotHeldHeading) + L"2\r\n"), std::wstring::npos) << Utf8(run.out);
        EXPECT_EQ(Occurrences(run.out, L"\"" + leading + L"\""), 1u) << Utf8(run.out);
        EXPECT_EQ(Occurrences(run.out, L"\"" + trailing + L"\""), 1u) << Utf8(run.out);
        EXPECT_NE(run.out.find(L"\r\n" + plain + L" / Matched Current State - 手动"), std::wstring::npos)
            << Utf8(run.out);
        EXPECT_EQ(StartTypeOf(plain), DWORD{SERVICE_DEMAND_START});
        EXPECT_EQ(StartTypeOf(leading), DWORD{SERVICE_DISABLED});
        EXPECT_EQ(StartTypeOf(trailing), DWORD{SERVICE_AUTO_START});
    }
}

}  // namespace varnicle::test
