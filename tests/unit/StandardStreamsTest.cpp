// What reaches a standard stream is what its reader decodes: a console its
// own characters, a redirect under a console that console's code page, and
// with no console at all UTF-8 with one mark at the start of the stream.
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
        StreamForm expected;
    };
    const Case cases[] = {
        {"a console: its own characters", true, 936, {.console = true}},
        {"a console set to UTF-8: still its own characters", true, CP_UTF8, {.console = true}},
        {"redirected under a Chinese console", false, 936, {.codePage = 936}},
        {"redirected under a Western console", false, 850, {.codePage = 850}},
        {"redirected under a console set to UTF-8 (chcp 65001): unmarked", false, CP_UTF8, {.codePage = CP_UTF8}},
        {"no console at all", false, 0, {.codePage = CP_UTF8, .byteOrderMark = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseStreamForm(c.toConsole, c.consoleCodePage), c.expected);
    }
}

// With no console: the mark once, at the start of the stream, and never in
// the middle of a file appended to or shared by both streams (`> log 2>&1`).
TEST(WriteToStandardHandle, MarksUtf8OnceAtTheStartOfTheStream) {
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
        SCOPED_TRACE("both streams into one file: one mark");
        const std::wstring path = folder.Path() + L"both.txt";
        const StandardFile out(STD_OUTPUT_HANDLE, path, CREATE_NEW);
        HANDLE shared = nullptr;
        ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), out.Handle(), GetCurrentProcess(), &shared, 0, FALSE,
                                    DUPLICATE_SAME_ACCESS));
        const HANDLE errorBefore = GetStdHandle(STD_ERROR_HANDLE);
        SetStdHandle(STD_ERROR_HANDLE, shared);
        EXPECT_TRUE(WriteToStandardOutput(L"报告\r\n"));
        EXPECT_TRUE(WriteToStandardError(L"错误\r\n"));
        SetStdHandle(STD_ERROR_HANDLE, errorBefore);
        CloseHandle(shared);
        EXPECT_EQ(ReadFileBytes(path), kMark + std::string("报告\r\n错误\r\n"));
    }
}

// A pipe (a script reading the output, a scheduled task's log) has no
// position: its first write is its start.
TEST(WriteToStandardHandle, MarksAPipeAtItsFirstWrite) {
    if (HasConsole()) GTEST_SKIP() << "this process has a console: the end-to-end test covers its code page";
    StandardStreamCapture out(STD_OUTPUT_HANDLE, StandardStreamCapture::To::Pipe);
    ASSERT_TRUE(WriteToStandardOutput(L"一\r\n"));
    ASSERT_TRUE(WriteToStandardOutput(L"二\r\n"));
    EXPECT_EQ(out.Written(), kMark + std::string("一\r\n二\r\n"));
}

TEST(WriteToStandardHandle, FalseWhereThereIsNoStream) {
    const StandardStreamCapture none(STD_ERROR_HANDLE, StandardStreamCapture::To::Nothing);
    EXPECT_FALSE(WriteToStandardError(L"无处可写\r\n"));
}
