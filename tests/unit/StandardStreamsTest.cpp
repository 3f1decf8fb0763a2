// What reaches a standard stream is what its reader decodes: a console its
// own characters, a redirect under a console that console's code page (and a
// word on standard error where that page cannot hold the text), and with no
// console at all UTF-8, marked only at the start of a file.
#include "platform/CodePages.h"
#include "platform/StandardStreams.h"
#include "support/StandardStreamCapture.h"
#include "support/TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

using namespace varnicle;
using namespace varnicle::test;

namespace {

constexpr char kMark[] = "\xEF\xBB\xBF";

// A file in place of a standard handle for one scope.
class StandardFile {
public:
    StandardFile(DWORD which, const std::wstring& path, DWORD disposition)
        : which_(which), before_(GetStdHandle(which)) {
        file_ = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file_, INVALID_HANDLE_VALUE);
        SetFilePointerEx(file_, LARGE_INTEGER{}, nullptr, FILE_END);  // as `>>` opens it
        SetStdHandle(which_, file_);
    }
    ~StandardFile() {
        SetStdHandle(which_, before_);
        CloseHandle(file_);
    }
    StandardFile(const StandardFile&) = delete;
    StandardFile& operator=(const StandardFile&) = delete;
    HANDLE Handle() const { return file_; }

private:
    DWORD which_;
    HANDLE before_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

bool HasConsole() { return GetConsoleOutputCP() != 0; }

}  // namespace

TEST(ChooseStreamForm, OnePlaceDecidesForEveryReader) {
    struct Case {
        const char* what;
        bool toConsole;
        UINT consoleCodePage;
        bool emptyFile;
        StreamForm expected;
    };
    const Case cases[] = {
        {"a console: its own characters", true, 936, false, {.console = true}},
        {"a console set to UTF-8: still its own characters", true, CP_UTF8, false, {.console = true}},
        {"a pipe under a Chinese console", false, 936, false, {.codePage = 936}},
        {"a new file under a Chinese console: unmarked too", false, 936, true, {.codePage = 936}},
        {"redirected under a Western console", false, 850, false, {.codePage = 850}},
        {"redirected under a console set to UTF-8 (chcp 65001): unmarked", false, CP_UTF8, true, {.codePage = CP_UTF8}},
        {"no console, a new file: marked", false, 0, true, {.codePage = CP_UTF8, .byteOrderMark = true}},
        {"no console, a pipe or a file written before: unmarked", false, 0, false, {.codePage = CP_UTF8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseStreamForm(c.toConsole, c.consoleCodePage, c.emptyFile), c.expected);
    }
}

// With no console: the mark once, at the start of a file, and never in the
// middle of a file appended to or shared by both streams (`> log 2>&1`).
TEST(WriteToStandardHandle, MarksUtf8OnceAtTheStartOfAFile) {
    if (HasConsole()) GTEST_SKIP() << "this process has a console: the end-to-end test covers its code page";
    const TempFolder folder;
    {
        SCOPED_TRACE("a new file: marked at its first write only");
        const std::wstring path = folder.Path() + L"new.txt";
        {
            const StandardFile out(STD_OUTPUT_HANDLE, path, CREATE_NEW);
            ASSERT_TRUE(WriteToStandardOutput(L"建立: 1/N/A\r\n"));
            ASSERT_TRUE(WriteToStandardOutput(L"设置: 0\r\n"));
        }
        EXPECT_EQ(ReadFileBytes(path), kMark + std::string("建立: 1/N/A\r\n设置: 0\r\n"));
    }
    {
        SCOPED_TRACE("a file appended to: its mark is at its start already, or it has none");
        const std::wstring path = folder.Path() + L"appended.txt";
        WriteFileBytes(path, "earlier run\r\n");
        {
            const StandardFile out(STD_OUTPUT_HANDLE, path, OPEN_EXISTING);
            ASSERT_TRUE(WriteToStandardOutput(L"后来\r\n"));
        }
        EXPECT_EQ(ReadFileBytes(path), "earlier run\r\n后来\r\n");
    }
    {
        SCOPED_TRACE("both streams into one file, standard error first: one mark");
        const std::wstring path = folder.Path() + L"both.txt";
        const StandardFile out(STD_OUTPUT_HANDLE, path, CREATE_NEW);
        HANDLE shared = nullptr;
        ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), out.Handle(), GetCurrentProcess(), &shared, 0, FALSE,
                                    DUPLICATE_SAME_ACCESS));
        const HANDLE errorBefore = GetStdHandle(STD_ERROR_HANDLE);
        SetStdHandle(STD_ERROR_HANDLE, shared);
        EXPECT_TRUE(WriteToStandardError(L"错误\r\n"));
        EXPECT_TRUE(WriteToStandardOutput(L"报告\r\n"));
        EXPECT_TRUE(WriteToStandardError(L"错误\r\n"));
        SetStdHandle(STD_ERROR_HANDLE, errorBefore);
        CloseHandle(shared);
        EXPECT_EQ(ReadFileBytes(path), kMark + std::string("错误\r\n报告\r\n错误\r\n"));
    }
}

// A pipe (PowerShell reading the output, `| findstr /b`) is decoded without
// a look for a mark: none goes on it, neither at its start nor where the
// other stream joins it (`2>&1 |`).
TEST(WriteToStandardHandle, NeverMarksAPipe) {
    if (HasConsole()) GTEST_SKIP() << "this process has a console: the end-to-end test covers its code page";
    StandardStreamCapture out(STD_OUTPUT_HANDLE, StandardStreamCapture::To::Pipe);
    ASSERT_TRUE(WriteToStandardOutput(L"一\r\n"));
    ASSERT_TRUE(WriteToStandardOutput(L"二\r\n"));
    EXPECT_EQ(out.Written(), "一\r\n二\r\n");

    // Both streams into the one pipe: standard error is the same handle.
    const HANDLE errorBefore = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_ERROR_HANDLE, GetStdHandle(STD_OUTPUT_HANDLE));
    EXPECT_TRUE(WriteToStandardError(L"错误\r\n"));
    EXPECT_TRUE(WriteToStandardOutput(L"三\r\n"));
    SetStdHandle(STD_ERROR_HANDLE, errorBefore);
    EXPECT_EQ(out.Written(), "错误\r\n三\r\n");
}

TEST(CodePageHolds, TellsWhereTheConsolesPageWouldWriteQuestionMarks) {
    struct Case {
        const wchar_t* text;
        UINT codePage;
        bool holds;
    };
    const Case cases[] = {
        {L"建立: 23/23", 936, true},   {L"建立: 23/23", 437, false}, {L"建立: 23/23", 850, false},
        {L"Spooler / 23", 437, true},  {L"é à ü", 850, true},        {L"建立", CP_UTF8, true},
        {L"", 437, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)) + " in " + std::to_string(c.codePage));
        EXPECT_EQ(CodePageHolds(c.text, c.codePage), c.holds);
    }
    // The line that says so keeps its commands in any code page.
    const std::string line = ToCodePage(CodePageLossLine(437), 437);
    EXPECT_NE(line.find("chcp 65001"), std::string::npos) << line;
    EXPECT_NE(line.find("[Console]::OutputEncoding = [Text.Encoding]::UTF8"), std::string::npos) << line;
    EXPECT_NE(line.find("code page 437 cannot hold this text"), std::string::npos) << line;
}

// Under a console of code page 437 (an English Windows, a build agent),
// output redirected to a pipe loses its Chinese: standard error says so and
// how to fix it, once, before the text; a page that holds the text (936)
// says nothing.
TEST(WriteToStandardHandle, AConsolePageThatCannotHoldTheTextIsSaidOnceOnStandardError) {
    // A console of this test's own where the process has none; the standard
    // handles it sets are put back with it.
    const bool hadConsole = HasConsole();
    const HANDLE handlesBefore[] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                                    GetStdHandle(STD_ERROR_HANDLE)};
    // (Wine gives a program started with no terminal a console that shows
    // nothing and answers no code page: let go of it first.)
    if (!hadConsole && !AllocConsole() && !(FreeConsole() && AllocConsole()))
        GTEST_SKIP() << "no console could be made here: " << GetLastError();
    struct Restore {
        bool freeConsole;
        UINT page;
        const HANDLE (&handles)[3];
        ~Restore() {
            SetConsoleOutputCP(page);
            if (!freeConsole) return;
            FreeConsole();
            SetStdHandle(STD_INPUT_HANDLE, handles[0]);
            SetStdHandle(STD_OUTPUT_HANDLE, handles[1]);
            SetStdHandle(STD_ERROR_HANDLE, handles[2]);
        }
    } restore{!hadConsole, GetConsoleOutputCP(), handlesBefore};
    ASSERT_TRUE(SetConsoleOutputCP(437));
    ASSERT_EQ(GetConsoleOutputCP(), 437u);
    StandardStreamCapture out(STD_OUTPUT_HANDLE, StandardStreamCapture::To::Pipe);
    StandardStreamCapture error(STD_ERROR_HANDLE, StandardStreamCapture::To::Pipe);
    ASSERT_TRUE(WriteToStandardOutput(L"建立: 23/23\r\n"));
    ASSERT_TRUE(WriteToStandardOutput(L"错误: 0\r\n"));
    EXPECT_EQ(out.Written(), "??: 23/23\r\n??: 0\r\n");
    EXPECT_EQ(error.Written(), ToCodePage(CodePageLossLine(437), 437)) << "one line, in the page it is about";
    ASSERT_TRUE(WriteToStandardOutput(L"Spooler / 23\r\n"));
    EXPECT_EQ(error.Written(), "");

    ASSERT_TRUE(SetConsoleOutputCP(936));
    ASSERT_TRUE(WriteToStandardOutput(L"建立: 23/23\r\n"));
    EXPECT_EQ(Decoded(936, out.Written()), L"Spooler / 23\r\n建立: 23/23\r\n");
    EXPECT_EQ(error.Written(), "") << "936 holds the text";
}

TEST(WriteToStandardHandle, FalseWhereThereIsNoStream) {
    const StandardStreamCapture none(STD_ERROR_HANDLE, StandardStreamCapture::To::Nothing);
    EXPECT_FALSE(WriteToStandardError(L"无处可写\r\n"));
}
