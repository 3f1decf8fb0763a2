#pragma once
// The service layer over the fake manager, and what every such test checks
// when it ends: no handle left open, no manager closed before a service
// opened through it, no box shown.
#include "service/NTServiceControl.h"
#include "support/FakeScmApi.h"
#include "support/RecordingPrompter.h"

#include <gtest/gtest.h>

namespace varnicle::test {

struct FakeManagerTest : ::testing::Test {
    FakeScmApi api;
    RecordingPrompter prompter;
    NTServiceControl control{api};

    void TearDown() override {
        EXPECT_EQ(api.OpenHandles(), 0);
        EXPECT_FALSE(api.closedManagerBeforeService);
        EXPECT_TRUE(prompter.shown.empty());
    }
};

}  // namespace varnicle::test
