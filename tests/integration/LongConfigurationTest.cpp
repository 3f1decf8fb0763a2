// A configuration larger than the buffer the enumeration reuses from row to
// row, on Wine's real manager: the row comes back whole, and so do the rows
// read after the buffer grew.
#include "service/NTServiceControl.h"
#include "service/Win32ScmApi.h"
#include "support/CollectingRowSink.h"
#include "support/RecordingPrompter.h"
#include "support/ServiceFixture.h"

#include <gtest/gtest.h>

using namespace varnicle;
using namespace varnicle::test;

TEST(LongConfigurationTest, BinaryPathOverFourThousandCharactersIsListedWhole) {
    RemoveLeftoverTestServices();
    TestServiceOptions options;
    options.binaryPathLongerThan = 4100;
    options.displayName = L"很长的路径";
    ScopedTestService big(options);
    ScopedTestService plain;

    Win32ScmApi api;
    RecordingPrompter prompter;
    NTServiceControl control(api);
    CollectingRowSink sink;
    control.FillSvcLists(sink, 0, kAllWin32, kAllStates);

    const auto rowOf = [&](const std::wstring& name) -> const SvcRow* {
        for (const auto& row : sink.rows)
            if (row[kNameColumn] == name) return &row;
        return nullptr;
    };
    ASSERT_TRUE(rowOf(big.Name()));
    ASSERT_GT(big.BinaryPath().size(), 4100u);
    EXPECT_EQ(*rowOf(big.Name()), (SvcRow{L"Win32 进程     ", big.Name(), L"很长的路径", big.BinaryPath(), L"停止  ",
                                          L"手动  "}));
    ASSERT_TRUE(rowOf(plain.Name()));
    EXPECT_EQ((*rowOf(plain.Name()))[kPathColumn], plain.BinaryPath());
    EXPECT_EQ(control.GetSvcConfig(big.Name()).BinaryPath, big.BinaryPath());
    EXPECT_TRUE(prompter.shown.empty());
}
