// A fill that keeps its services' handles for the changes that follow: the
// rows read as without it, each changed service is opened once, a service
// (or a user) refused the right to change is read and changed as before,
// and every handle closes when the keeper goes, services before managers.
#include "service/NTServiceControl.h"
#include "support/CollectingRowSink.h"
#include "support/FakeManagerTest.h"
#include "support/FakeScmApi.h"
#include "support/RecordingPrompter.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace varnicle;
using namespace varnicle::test;

namespace {

struct KeptServicesTest : FakeManagerTest {
    std::vector<SvcRow> Fill() {
        CollectingRowSink sink;
        control.FillSvcLists(sink, 0, kAllServiceTypes, kAllStates);
        return sink.rows;
    }
    // Every service disabled, one command each; the outcomes in order.
    std::vector<std::int32_t> DisableAll() {
        std::vector<std::int32_t> outcomes;
        for (const FakeService& service : std::vector<FakeService>(api.services))
            outcomes.push_back(control.SetSvcConfig(service.name, -1, SERVICE_DISABLED, -1));
        return outcomes;
    }
    int OpensAsking(DWORD right) {
        return static_cast<int>(std::count_if(opened.begin(), opened.end(), [&](DWORD a) { return (a & right) != 0; }));
    }
    std::vector<DWORD> opened;
    void RecordOpens() {
        api.beforeOpenService = [this](const std::wstring&, DWORD access) { opened.push_back(access); };
    }
};

}  // namespace

TEST_F(KeptServicesTest, EachChangedServiceIsOpenedOnceAndReadsAsWithout) {
    for (int i = 0; i < 6; ++i) api.services.push_back(MakeService(L"S" + std::to_wstring(i), 16, SERVICE_RUNNING));
    api.services[2].changeError = ERROR_ACCESS_DENIED;  // refuses even an administrator
    const std::vector<SvcRow> without = Fill();
    RecordOpens();
    std::vector<std::int32_t> outcomes;
    {
        NTServiceControl::KeptServices kept(control);
        EXPECT_EQ(Fill(), without);
        outcomes = DisableAll();
        // Other commands ask for more than the kept handles may do.
        EXPECT_EQ(control.StopSvc(L"S0"), 0);
        // Closed early, only the keeper's manager handle is left.
        kept.Close();
        EXPECT_EQ(api.OpenHandles(), 1);
    }
    EXPECT_EQ(outcomes, (std::vector<std::int32_t>{0, 0, ERROR_ACCESS_DENIED, 0, 0, 0}));
    for (size_t i = 0; i < api.services.size(); ++i)
        EXPECT_EQ(api.services[i].startType, i == 2 ? SERVICE_DEMAND_START : SERVICE_DISABLED) << i;
    // Six opens for the rows, one more for S2's row and one for its change,
    // one for the stop.
    EXPECT_EQ(opened.size(), 6u + 1 + 1 + 1);
}

// Without an administrator's rights every row is refused the right: the
// asking ends after a few. To an administrator, a refusal is the service's
// own (on Windows more than eight services refuse even administrators), and
// every row is asked: the services after them are kept changeable.
TEST_F(KeptServicesTest, AUserRefusedTheRightIsNotAskedForItOnEveryRowAnAdministratorIs) {
    for (int i = 0; i < 20; ++i) {
        api.services.push_back(MakeService(L"S" + std::to_wstring(i)));
        api.services.back().changeError = ERROR_ACCESS_DENIED;
    }
    const std::vector<SvcRow> without = Fill();
    for (const bool administrator : {false, true}) {
        SCOPED_TRACE(administrator);
        opened.clear();
        RecordOpens();
        std::vector<std::int32_t> outcomes;
        {
            const NTServiceControl::KeptServices kept(control, administrator);
            EXPECT_EQ(Fill(), without);
            outcomes = DisableAll();
        }
        EXPECT_EQ(outcomes, std::vector<std::int32_t>(20, ERROR_ACCESS_DENIED));
        // Each change asked for the right on its own; the rows only until
        // eight were refused it (a few more where the reading threads asked
        // at once), or every row for an administrator.
        const int asking = OpensAsking(SERVICE_CHANGE_CONFIG) - 20;
        if (administrator) {
            EXPECT_EQ(asking, 20);
        } else {
            EXPECT_GE(asking, 8);
            EXPECT_LE(asking, 8 + 3);
        }
    }
}

// A user the read stopped asking (refused on the first rows) but given the
// right on a later service: asked again before the changes, the service is
// opened for its change once and kept, and the change goes through that
// handle. A refusal and a service gone answer with their codes.
TEST_F(KeptServicesTest, OpenForChangeAsksAgainWhereTheReadStoppedAsking) {
    // Forty rows read by four threads, every fourth each: the last row of
    // each comes long after eight refusals.
    for (int i = 0; i < 40; ++i) {
        api.services.push_back(MakeService(L"S" + std::to_wstring(i)));
        api.services.back().changeError = ERROR_ACCESS_DENIED;
    }
    api.services[39].changeError = 0;  // granted to this user
    std::vector<std::wstring> changeOpens;
    api.beforeOpenService = [&](const std::wstring& name, DWORD access) {
        if ((access & SERVICE_CHANGE_CONFIG) != 0) changeOpens.push_back(name);
    };
    {
        NTServiceControl::KeptServices kept(control, false);
        Fill();
        ASSERT_EQ(std::count(changeOpens.begin(), changeOpens.end(), L"S39"), 0) << "the read had stopped asking";
        EXPECT_EQ(kept.OpenForChange(L"S39"), 0);
        EXPECT_EQ(kept.OpenForChange(L"S39"), 0) << "kept: not opened again";
        EXPECT_EQ(kept.OpenForChange(L"S38"), ERROR_ACCESS_DENIED);
        EXPECT_EQ(kept.OpenForChange(L"Gone"), ERROR_SERVICE_DOES_NOT_EXIST);
        EXPECT_EQ(std::count(changeOpens.begin(), changeOpens.end(), L"S39"), 1);
        EXPECT_EQ(control.SetSvcConfig(L"S39", -1, SERVICE_DISABLED, -1), 0);
        EXPECT_EQ(std::count(changeOpens.begin(), changeOpens.end(), L"S39"), 1) << "the change used the kept handle";
    }
    EXPECT_EQ(api.Find(L"S39")->startType, DWORD{SERVICE_DISABLED});
    EXPECT_EQ(api.OpenHandles(), 0);
    EXPECT_FALSE(api.closedManagerBeforeService);
}

// A service deleted after its row was read: its change goes through the
// kept handle and is refused as the manager refuses a deleted service's.
TEST_F(KeptServicesTest, AServiceGoneSinceItsRowIsRefusedItsChange) {
    api.services = {MakeService(L"A"), MakeService(L"B")};
    std::int32_t outcome = 0;
    {
        const NTServiceControl::KeptServices kept(control);
        ASSERT_EQ(Fill().size(), 2u);
        api.Remove(L"A");
        outcome = control.SetSvcConfig(L"A", -1, SERVICE_DISABLED, -1);
    }
    EXPECT_NE(outcome, 0);
}
