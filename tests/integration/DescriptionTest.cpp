// A service's description on Wine's real manager with the project's test
// service: a Chinese text and a long one read back whole, none, one taken
// away again, and a service that is gone.
#include "service/NTServiceControl.h"
#include "service/Win32ScmApi.h"
#include "support/RecordingPrompter.h"
#include "support/ServiceFixture.h"
#include "support/SvcDescriptionPrint.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct RealDescriptionTest : ::testing::Test {
    Win32ScmApi api;
    RecordingPrompter prompter;
    NTServiceControl control{api};

    static void SetUpTestSuite() { RemoveLeftoverTestServices(); }
    void TearDown() override { EXPECT_TRUE(prompter.shown.empty()); }
};

std::wstring LongDescription() {
    std::wstring text;
    while (text.size() < 3000) text += L"为测试提供一个可以启动、暂停和停止的服务 (Varnicle test). ";
    return text;
}

}  // namespace

TEST_F(RealDescriptionTest, WhatTheManagerKeepsComesBackWhole) {
    for (const std::wstring& text : {std::wstring(L"为应用程序提供打印服务；“测试”用。"), LongDescription()}) {
        SCOPED_TRACE(text.size());
        TestServiceOptions options;
        options.description = text;
        ScopedTestService service(options);
        EXPECT_EQ(GetSvcDescription(api, service.Name()), (SvcDescription{0, text}));
    }
}

TEST_F(RealDescriptionTest, NoneIsAnEmptyTextAlsoOnceTakenAway) {
    ScopedTestService service;
    EXPECT_EQ(GetSvcDescription(api, service.Name()), (SvcDescription{0, L""}));

    const ScmHandle handle = service.Open(SERVICE_CHANGE_CONFIG);
    SetDescription(handle.get(), L"暂时的说明");
    EXPECT_EQ(GetSvcDescription(api, service.Name()), (SvcDescription{0, L"暂时的说明"}));
    SetDescription(handle.get(), L"");
    EXPECT_EQ(GetSvcDescription(api, service.Name()), (SvcDescription{0, L""}));
}

TEST_F(RealDescriptionTest, AServiceThatIsGoneGivesThePlatformsCode) {
    TestServiceOptions options;
    options.description = L"很快就会被删除";
    std::optional<ScopedTestService> service(options);
    const std::wstring name = service->Name();
    EXPECT_EQ(GetSvcDescription(api, name).ResultCode, 0);
    service.reset();  // deleted, and the manager has let go of it
    EXPECT_EQ(GetSvcDescription(api, name), (SvcDescription{ERROR_SERVICE_DOES_NOT_EXIST, L""}));
}
