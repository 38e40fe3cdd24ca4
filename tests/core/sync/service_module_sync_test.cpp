/*
 * Runs the push, fill and delete steps for SIMs and their packages against a real local table and
 * a scripted server. A test stores rows through the helpers, with or without a server id, runs a
 * step, then compares the stored sync state with the requests sent. The server id decides the
 * route: a row without one is created by POST, a row with one is updated by PUT. Unlike the
 * supplier sync, these steps ask for a token but not for a connection, and their deletes are not
 * queued.
 */
#include "support/sync_test_kit.h"
#include "core/services/local_service_module_service.h"
#include "support/log_capture.h"
#include "core/sync/service_module_sync.h"

namespace {

using namespace sync_test;

Sim sim(const QString& name)
{
    Sim s;
    s.name = name;
    s.number = QStringLiteral("0300-0000000");
    s.balance = 10000;
    // Whole and fractional amounts are mixed on purpose: the text form must keep one decimal for
    // 10000 and the half in 10250.5.
    s.loadAmount = 10000;
    s.salePrice = 10250.5;
    s.margin = 250.5;
    s.createdOn = QDateTime(QDate(2026, 2, 2), QTime(8, 0));
    return s;
}

SimPackage package(const QString& name, std::optional<qint64> simId)
{
    // The description is left unset, which the push test expects to arrive as JSON null.
    SimPackage p;
    p.name = name;
    p.price = 500;
    p.simId = simId;
    p.createdOn = QDateTime(QDate(2026, 2, 2), QTime(8, 0));
    return p;
}

class ServiceModuleSyncTest : public SyncTest
{
protected:
    // Storing a row and giving it a server id are two separate writes. Leaving serverId out gives
    // a row the server has not seen, which a push creates instead of updating.
    qint64 addSim(const Sim& s, std::optional<qint64> serverId = std::nullopt)
    {
        const qint64 id = await(store.addSim(s));
        if (serverId)
            await(store.updateSimServerId(id, *serverId));
        return id;
    }

    qint64 addPackage(const SimPackage& p, std::optional<qint64> serverId = std::nullopt)
    {
        const qint64 id = await(store.addPackage(p));
        if (serverId)
            await(store.updatePackageServerId(id, *serverId));
        return id;
    }

    LocalServiceModuleService& store = LocalServiceModuleService::instance();
};

TEST_F(ServiceModuleSyncTest, SimsTravelAsTextAndACreateKeepsItsId)
{
    fake.service().script("POST", "/api/v1/finance/sims", 200, R"({"success":true,"id":61})");
    const qint64 id = addSim(sim("Jazz"));

    await(ServiceModuleSync::pushSims());

    // The id in the reply is written to the row, so that a later push would update SIM 61 instead
    // of creating it again.
    EXPECT_EQ(serverIdOf("sims", id).toLongLong(), 61);
    EXPECT_EQ(isSynced("sims", id), 1);
    const QJsonObject sentBody = body(sent("POST", "/api/v1/finance/sims").first());
    EXPECT_EQ(sentBody.value("name").toString(), "Jazz");
    // Amounts go out as strings, not JSON numbers, and a whole number keeps its decimal: 10000
    // becomes "10000.0".
    EXPECT_EQ(sentBody.value("balance").toString(), "10000.0");
    EXPECT_EQ(sentBody.value("salePrice").toString(), "10250.5");
    EXPECT_EQ(sentBody.value("margin").toString(), "250.5");
}

TEST_F(ServiceModuleSyncTest, TheFirstFailingSimEndsTheStep)
{
    fake.service().script("PUT", "/api/v1/finance/sims/5", 200, "{}");
    fake.service().script("POST", "/api/v1/finance/sims", 422,
                          R"({"success":false,"message":"The field \"name\" is required"})");
    fake.service().script("PUT", "/api/v1/finance/sims/6", 200, "{}");
    // The order of insertion matters: the push takes the rows in this order, so the failure falls
    // between a row already sent and one still waiting.
    const qint64 first = addSim(sim("First"), 5);
    const qint64 failing = addSim(sim("Failing"));
    const qint64 after = addSim(sim("After"), 6);

    LogCapture log;
    await(ServiceModuleSync::pushSims());

    EXPECT_EQ(isSynced("sims", first), 1);
    EXPECT_EQ(isSynced("sims", failing), 0);
    EXPECT_EQ(isSynced("sims", after), 0);
    // A failed create stops the loop. The third SIM would have been accepted, yet no request for
    // it goes out and it stays pending for a later push.
    EXPECT_TRUE(sent("PUT", "/api/v1/finance/sims/6").isEmpty());
    EXPECT_TRUE(log.contains("❌ SIM SYNC ERROR: The field \"name\" is required"));
}

TEST_F(ServiceModuleSyncTest, ARefusedUpdateStaysUnsynchronisedAndTheStepGoesOn)
{
    // A refused update is treated differently from a refused create: the row stays unsynchronised,
    // but the loop carries on to the next one.
    fake.service().script("PUT", "/api/v1/finance/sims/5", 500, "{}");
    fake.service().script("PUT", "/api/v1/finance/sims/6", 200, "{}");
    const qint64 refused = addSim(sim("Refused"), 5);
    const qint64 accepted = addSim(sim("Accepted"), 6);
    await(ServiceModuleSync::pushSims());
    EXPECT_EQ(isSynced("sims", refused), 0);
    EXPECT_EQ(isSynced("sims", accepted), 1);
}

TEST_F(ServiceModuleSyncTest, PackagesSendTheirSimAsTheLocalIdOrNull)
{
    fake.service().script("POST", "/api/v1/finance/sim-packages", 200, R"({"id":71})");
    // The value 3 is a local SIM id with no SIM stored behind it; the push sends it as it stands,
    // without turning it into a server id.
    const qint64 forSim = addPackage(package("Weekly", 3));
    const qint64 forAll = addPackage(package("Daily", std::nullopt));

    await(ServiceModuleSync::pushPackages());

    const auto created = sent("POST", "/api/v1/finance/sim-packages");
    // Both packages get the same scripted reply with id 71, so the test looks at the bodies and
    // flags and not at the ids. An absent SIM goes out as null, not as an empty string.
    ASSERT_EQ(created.size(), 2);
    EXPECT_EQ(body(created.at(0)).value("simId").toString(), "3");
    EXPECT_EQ(body(created.at(0)).value("price").toString(), "500.0");
    EXPECT_TRUE(body(created.at(0)).value("description").isNull());
    EXPECT_TRUE(body(created.at(1)).value("simId").isNull());
    EXPECT_EQ(isSynced("sim_packages", forSim), 1);
    EXPECT_EQ(isSynced("sim_packages", forAll), 1);
}

TEST_F(ServiceModuleSyncTest, APackageCreateWithoutIdEndsTheStep)
{
    // A 200 is not enough for a create. Without an id the row could not be updated later, so it is
    // left unsynchronised and the step ends with an error in the log.
    fake.service().script("POST", "/api/v1/finance/sim-packages", 200, R"({"success":true})");
    const qint64 id = addPackage(package("Weekly", 3));
    LogCapture log;
    await(ServiceModuleSync::pushPackages());
    EXPECT_EQ(isSynced("sim_packages", id), 0);
    EXPECT_TRUE(log.contains("❌ PACKAGE SYNC ERROR: the server answered no id"));
}

TEST_F(ServiceModuleSyncTest, ATokenIsEnoughAndNoTokenSendsNothing)
{
    fake.service().script("POST", "/api/v1/finance/sims", 200, R"({"id":61})");
    const qint64 id = addSim(sim("Jazz"));
    // Being reported offline does not stop this push: the SIM is sent and marked as long as a
    // token is stored.
    goOffline();
    await(ServiceModuleSync::pushSims());
    EXPECT_EQ(isSynced("sims", id), 1);

    addSim(sim("Zong"));
    addPackage(package("Daily", std::nullopt));
    dropToken();
    // The earlier POST must be cleared, or the check below would count it. The two new rows give
    // both pushes something to send, so the silence comes from the missing token.
    fake.service().clearRequests();
    await(ServiceModuleSync::pushSims());
    await(ServiceModuleSync::pushPackages());
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

TEST_F(ServiceModuleSyncTest, ASecondPushWhileOneRunsSendsNoRowTwice)
{
    fake.service().script("POST", "/api/v1/finance/sims", 200, R"({"id":61})");
    addSim(sim("Jazz"));
    // The first push is waiting for the database when the second starts.
    auto first = ServiceModuleSync::pushSims();
    auto second = ServiceModuleSync::pushSims();
    // Awaiting the second push first shows that it ends by itself and does not need the first one
    // to finish beforehand.
    await(std::move(second));
    await(std::move(first));
    EXPECT_EQ(sent("POST", "/api/v1/finance/sims").size(), 1);
}

TEST_F(ServiceModuleSyncTest, TheFillsRunOnlyOnEmptyTables)
{
    fake.service().script("GET", "/api/v1/finance/sims", 200,
                          R"([{"id":61,"name":"Jazz","balance":900,"loadAmount":1000,"salePrice":1100,"margin":100,
                               "createdOn":"2026-02-02T08:00:00.000"}])");
    fake.service().script("GET", "/api/v1/finance/sim-packages", 200,
                          R"([{"id":71,"name":"Weekly","price":500,"simId":3,"createdOn":"2026-02-02T08:00:00.000"}])");
    await(ServiceModuleSync::fillSimsIfEmpty());
    await(ServiceModuleSync::fillPackagesIfEmpty());

    const QList<Sim> sims = await(store.getAllSims());
    ASSERT_EQ(sims.size(), 1);
    EXPECT_EQ(sims.first().serverId, 61);
    // The server's id goes to serverId, while the local row gets an id of its own; 61 must not end
    // up as the local key.
    EXPECT_NE(sims.first().id, 61);
    // Filled rows come from the server, so they are stored as synchronised and the next push does
    // not send them back.
    EXPECT_EQ(sims.first().isSynced, 1);
    EXPECT_DOUBLE_EQ(sims.first().balance, 900);
    const QList<SimPackage> packages = await(store.getAllPackages());
    ASSERT_EQ(packages.size(), 1);
    EXPECT_EQ(packages.first().serverId, 71);
    EXPECT_EQ(packages.first().isSynced, 1);

    // With one row in each table, the second round must not even ask the server.
    fake.service().clearRequests();
    await(ServiceModuleSync::fillSimsIfEmpty());
    await(ServiceModuleSync::fillPackagesIfEmpty());
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

TEST_F(ServiceModuleSyncTest, AFailedFillReachesTheCaller)
{
    fake.service().script("GET", "/api/v1/finance/sims", 500, "{}");
    // The fill lets the error out instead of logging it. Without a token it returns quietly,
    // before any request, although the same failing answer is still scripted.
    EXPECT_THROW(await(ServiceModuleSync::fillSimsIfEmpty()), PosError);
    dropToken();
    fake.service().clearRequests();
    await(ServiceModuleSync::fillSimsIfEmpty());
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

TEST_F(ServiceModuleSyncTest, DeletesTellTheServerOnlyWhenTheyCanAndQueueNothing)
{
    // The refused SIM delete is deliberate: the local row goes even when the server answers 500,
    // and nothing is kept for a retry.
    fake.service().script("DELETE", "/api/v1/finance/sims/5", 500, "{}");
    fake.service().script("DELETE", "/api/v1/finance/sim-packages/7", 200, "{}");
    await(ServiceModuleSync::deleteSim(addSim(sim("Known"), 5)));
    await(ServiceModuleSync::deletePackage(addPackage(package("Known", std::nullopt), 7)));
    EXPECT_EQ(sent("DELETE", "/api/v1/finance/sims/5").size(), 1);
    EXPECT_EQ(sent("DELETE", "/api/v1/finance/sim-packages/7").size(), 1);

    dropToken();
    await(ServiceModuleSync::deleteSim(addSim(sim("Later"), 6)));
    await(ServiceModuleSync::deleteSim(addSim(sim("Local"))));
    // The count stays at the two requests made with a token: SIM 6 has a server id but no token is
    // left, and the last one has no server id at all.
    EXPECT_EQ(fake.service().requests().size(), 2);
    EXPECT_TRUE(await(store.getAllSims()).isEmpty());
    EXPECT_TRUE(await(store.getAllPackages()).isEmpty());
    EXPECT_TRUE(queuedDeletes().isEmpty());

    try {
        await(ServiceModuleSync::deleteSim(999));
        // Reached when no exception comes; without it a silent success would pass the test.
        ADD_FAILURE() << "deleted a SIM that is not stored";
    } catch (const PosError& error) {
        EXPECT_EQ(error.message(), "SIM not found");
    }
    EXPECT_THROW(await(ServiceModuleSync::deletePackage(999)), PosError);
}

} // namespace
