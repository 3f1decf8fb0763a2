// The companion started from Explorer: a console of its own (the only
// process on it), which it lets go of, its standard handles with it, so
// that its boxes and report show as varnicle.exe shows them. A console it
// shares with the program that started it is not its own.
#include "platform/OwnConsole.h"
#include "platform/StandardStreams.h"

#include <windows.h>

#include <gtest/gtest.h>

using namespace varnicle;

TEST(OwnConsole, AConsoleOfItsOwnIsLetGoOfWithItsStandardHandles) {
    if (GetConsoleOutputCP() != 0) GTEST_SKIP() << "this process shares a console already";
    EXPECT_FALSE(AloneOnAVisibleConsole()) << "no console at all";
    const HANDLE before[] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                             GetStdHandle(STD_ERROR_HANDLE)};
    // What Explorer's start gives a console program: a new console, its alone.
    // (Wine gives a program started with no terminal a console that shows
    // nothing and answers no code page: let go of it first.)
    if (!AllocConsole() && !(FreeConsole() && AllocConsole()))
        GTEST_SKIP() << "no console could be made here: " << GetLastError();
    DWORD mode = 0;
    const bool errorIsTheConsole = GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
    EXPECT_TRUE(AloneOnAVisibleConsole());
    EXPECT_TRUE(LeaveConsole());
    EXPECT_EQ(GetConsoleOutputCP(), 0u) << "the console is gone";
    if (errorIsTheConsole) {
        EXPECT_EQ(GetStdHandle(STD_ERROR_HANDLE), nullptr);
        EXPECT_FALSE(WriteToStandardError(L"无处可写\r\n")) << "the boxes show instead";
    }
    EXPECT_FALSE(AloneOnAVisibleConsole());
    SetStdHandle(STD_INPUT_HANDLE, before[0]);
    SetStdHandle(STD_OUTPUT_HANDLE, before[1]);
    SetStdHandle(STD_ERROR_HANDLE, before[2]);
}
