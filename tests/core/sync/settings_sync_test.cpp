/*
 * Exercises the push of the single settings row, which goes out as four section requests in a
 * fixed order. The row is marked synchronised once the sections asked for were taken and it has
 * not changed meanwhile. Tests seed the row, script one answer per section, run the push and
 * compare the paths sent with the stored flag. Failures differ by origin: a failed request is
 * logged and ends the push, while a failed database read reaches the caller.
 */
#include "core/sync/settings_sync.h"

#include "core/platform/app_paths.h"
#include "core/services/database/database_service.h"
#include "core/services/local_settings_service.h"
#include "support/await.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/fake_vendor_service.h"
#include "support/log_capture.h"
#include "core/sync/push_guard.h"
#include "core/token_store.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// The order is the one in which the push sends the sections, and the tests index into it: 0
// business, 1 receipt, 2 tax, 3 security.
const QStringList kAllSections{"/api/v1/settings/business", "/api/v1/settings/receipt", "/api/v1/settings/tax",
                               "/api/v1/settings/security"};

Settings shopSettings()
{
    Settings s;
    s.companyName = "Corner Store";
    s.phone = "0300";
    s.address = "12 Mall Road";
    s.printerType = "80mm Thermal";
    s.showLogo = true;
    s.footerMessage = "Thank you!";
    s.currency = "PKR";
    s.taxPercent = 17.0;
    s.enableTax = false;
    s.posPin = "2580";
    return s;
}

std::optional<Settings> storedRow()
{
    return await(LocalSettingsService::instance().getSettings());
}

class SettingsSyncTest : public ::testing::Test
{
protected:
    // The timeout limits how long a request waits for its answer. Tests that delay an answer
    // choose the delay around it: 1500 ms stays below the default 2000.
    explicit SettingsSyncTest(int timeoutMs = 2000) : fake(timeoutMs) {}

    void SetUp() override
    {
        await(TokenStore::setToken("tok-2"));
        await(LocalSettingsService::instance().init());
    }

    // An unsynchronised row holding every section.
    void seedUnsyncedRow()
    {
        // Each save writes its own section of the same row and leaves it unsynchronised, so all
        // four are needed before a full push has real values to send.
        LocalSettingsService& store = LocalSettingsService::instance();
        await(store.saveBusiness(shopSettings()));
        await(store.saveReceipt(shopSettings()));
        await(store.saveTax(shopSettings()));
        await(store.saveSecurity(shopSettings()));
    }

    // Paths come back in the order of sending, so one comparison checks both which sections went
    // out and their order.
    QStringList sentPaths()
    {
        QStringList paths;
        for (const auto& request : fake.service().requests())
            paths << request.path;
        return paths;
    }

    FakeSecretStore secrets;
    FakeConnectivitySource network{{"wifi"}};
    FakeVendorScope fake;
};

struct PushCase
{
    const char* name;
    bool online;
    bool token;
    QMap<QString, FakeVendorService::Answer> answers; // unscripted sections answer 200
    QStringList expectedSent;
    int expectedSynced;
};

TEST_F(SettingsSyncTest, PushSendsTheFourSectionsAndMarksTheRowOnlyWhenAllWereTaken)
{
    // One refusal among four leaves the row pending, yet the remaining sections are still sent. A
    // 201 counts as a refusal too: the push accepts a plain 200 here.
    const std::vector<PushCase> cases = {
        {"offline", false, true, {}, {}, 0},
        {"no token", true, false, {}, {}, 0},
        {"all accepted", true, true, {}, kAllSections, 1},
        {"receipt refused", true, true, {{kAllSections[1], {500, "{}"}}}, kAllSections, 0},
        {"security answered 201", true, true, {{kAllSections[3], {201, "{}"}}}, kAllSections, 0},
    };
    seedUnsyncedRow();
    const qint64 id = *storedRow()->id;
    for (const PushCase& c : cases) {
        // An accepted case leaves the flag at 1, which would give the next case nothing to send;
        // saving any section sets it back to 0.
        await(LocalSettingsService::instance().saveSecurity(shopSettings())); // unsynchronised again
        network.report(c.online ? QStringList{"wifi"} : QStringList{"none"});
        if (c.token)
            await(TokenStore::setToken("tok-2"));
        else
            await(TokenStore::clear());
        // All four answers are scripted again for each case, so a refusal from the case before
        // does not linger.
        for (const QString& path : kAllSections)
            fake.service().script("POST", path, c.answers.value(path, {200, R"({"success": true})"}));
        fake.service().clearRequests();

        await(SettingsSync::push());

        EXPECT_EQ(sentPaths(), c.expectedSent) << c.name;
        EXPECT_EQ(storedRow()->isSynced, c.expectedSynced) << c.name;
        // The same row must survive the saves and pushes; a new id would mean it was replaced
        // instead of updated.
        EXPECT_EQ(storedRow()->id, id) << c.name;
        for (const auto& request : fake.service().requests())
            EXPECT_EQ(request.header("Authorization"), "Bearer tok-2") << c.name;
    }
}

TEST_F(SettingsSyncTest, PushSendsTheRowAsStored)
{
    seedUnsyncedRow();
    for (const QString& path : kAllSections)
        fake.service().script("POST", path, 200, "{}");
    await(SettingsSync::push());
    const auto requests = fake.service().requests();
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[0].field("companyName"), "Corner Store");
    EXPECT_EQ(requests[1].json().value("footerMessage").toString(), "Thank you!");
    EXPECT_EQ(requests[2].json().value("taxPercent").toDouble(), 17.0);
    // A false switch has to arrive as a JSON false, not be left out or sent as text.
    EXPECT_EQ(requests[2].json().value("enableTax"), QVariant(false));
    EXPECT_EQ(requests[3].json().value("posPin").toString(), "2580");
}

TEST_F(SettingsSyncTest, NothingToSendSendsNothing)
{
    await(SettingsSync::push());
    EXPECT_TRUE(fake.service().requests().isEmpty()) << "empty table";

    seedUnsyncedRow();
    // Marking the seeded row as synchronised by hand leaves a filled table with nothing pending,
    // the second way of having nothing to send.
    await(LocalSettingsService::instance().updateSyncStatus(*storedRow()->id));
    await(SettingsSync::push());
    EXPECT_TRUE(fake.service().requests().isEmpty()) << "the row is synchronised";
}

TEST_F(SettingsSyncTest, APushNeverRunsTwiceAtOnce)
{
    seedUnsyncedRow();
    for (const QString& path : kAllSections)
        fake.service().script("POST", path, 200, "{}");
    {
        // Holding the claim by hand stands in for a push already under way. Both entry points must
        // back off: push returns quietly and pushRow answers false.
        PushGuard running("settings");
        await(SettingsSync::push());
        EXPECT_FALSE(await(SettingsSync::pushRow(SettingsSync::allSections(), "tok-2")));
        EXPECT_TRUE(fake.service().requests().isEmpty());
        EXPECT_EQ(storedRow()->isSynced, 0);
    }
    // The claim was released at the end of the block. Sending a single section is enough to mark
    // the row, because the check covers the sections asked for and not all four.
    EXPECT_TRUE(await(SettingsSync::pushRow({SettingsSync::Section::tax}, "tok-2")));
    EXPECT_EQ(sentPaths(), QStringList{kAllSections[2]});
    EXPECT_EQ(storedRow()->isSynced, 1);
}

TEST_F(SettingsSyncTest, ARowChangedWhileThePushIsOutStaysUnsynced)
{
    seedUnsyncedRow();
    for (const QString& path : kAllSections)
        fake.service().script("POST", path, 200, "{}");
    // The first answer waits long enough for the change below to land while it is out.
    fake.service().script("POST", kAllSections[0], {200, "{}", 1500, "application/json"});

    // The task starts running at the call and is kept, not awaited, so the test can act while the
    // first request is still out.
    QCoro::Task<void> pushing = SettingsSync::push();
    const QDeadlineTimer limit(20000);
    // The event loop has to turn for the request to leave. The deadline of 20 seconds ends the
    // wait if none ever does.
    while (fake.service().requests().isEmpty() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(fake.service().requests().isEmpty());

    // A save lands now, written through a second connection so that the push gets no turn meanwhile.
    {
        QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-writer"));
        writer.setDatabaseName(AppPaths::appDataFile(DatabaseService::fileName()));
        ASSERT_TRUE(writer.open());
        QSqlQuery update(writer);
        // The new updatedOn matters as much as the name: the row now differs from the one the push
        // read, so the push must not mark it.
        ASSERT_TRUE(update.exec(QStringLiteral(
            "UPDATE settings SET companyName = 'Renamed meanwhile', updatedOn = '2030-01-01T00:00:00.000'")));
        writer.close();
    }
    // Qt wants the connection removed after the database and query objects using it are gone,
    // which is why they live in the block above.
    QSqlDatabase::removeDatabase(QStringLiteral("test-writer"));

    await(std::move(pushing));
    // The change does not stop the push: all four sections go out, and just the marking is
    // withheld so that a later push sends the new name.
    EXPECT_EQ(sentPaths(), kAllSections);
    EXPECT_EQ(storedRow()->isSynced, 0) << "the renamed company never reached the server";
    EXPECT_EQ(storedRow()->companyName, QString("Renamed meanwhile"));
}

class SettingsSyncTimeoutTest : public SettingsSyncTest
{
protected:
    // At 500 ms the timeout is well below the 2000 ms delay scripted in the test, so that request
    // fails without a long wait.
    SettingsSyncTimeoutTest() : SettingsSyncTest(500) {}
};

TEST_F(SettingsSyncTimeoutTest, AFailedRequestIsLoggedAndEndsThePush)
{
    seedUnsyncedRow();
    for (const QString& path : kAllSections)
        fake.service().script("POST", path, 200, "{}");
    fake.service().script("POST", kAllSections[1], {200, "{}", 2000, "application/json"});
    LogCapture log;
    await(SettingsSync::push());
    // The business and receipt sections went out; the timeout on the second ended the push, unlike
    // a refusal, after which the rest still go.
    EXPECT_EQ(sentPaths(), kAllSections.mid(0, 2));
    EXPECT_EQ(storedRow()->isSynced, 0);
    EXPECT_TRUE(log.contains("⚠️ Settings flush failed: "));
    // The PIN is part of the row being pushed and must not leak into the log along with the
    // failure.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains("2580")) << line.toStdString();

    // pushRow leaves the failure to its caller.
    EXPECT_ANY_THROW(await(SettingsSync::pushRow(SettingsSync::allSections(), "tok-2")));
}

TEST_F(SettingsSyncTest, AFailingReadReachesThePass)
{
    const DbHandle handle = await(DatabaseService::instance().database());
    // Dropping the table makes the push fail on reading its row, before any request, and that
    // error is not swallowed like a failed request.
    await(handle->run([](QSqlDatabase& connection) { sql::exec(connection, QStringLiteral("DROP TABLE settings")); }));
    EXPECT_ANY_THROW(await(SettingsSync::push()));
}

} // namespace
