/*
 * Exercises the settings provider over the local settings table, a scripted server, switchable
 * connectivity and a stored token. The provider keeps two copies: the saved record mirrors the
 * table row, while the working copy takes the edits and fills in the defaults that the controls
 * show. A load that succeeds replaces both, asking the server only when the table is empty; a save
 * writes to the row, pushes when online and then reloads. The row's isSynced mark links these
 * steps: at 0, the next pass sends all four sections. The tests also read the table and the
 * recorded requests directly, so they see what was stored and sent.
 */
#include "core/providers/settings_provider.h"

#include "core/services/database/database_service.h"
#include "core/services/local_settings_service.h"
#include "support/await.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/fake_vendor_service.h"
#include "support/log_capture.h"
#include "core/token_store.h"

#include <functional>
#include <limits>

#include "core/session_events.h"

#include <gtest/gtest.h>

namespace {

const QString kBusiness = QStringLiteral("/api/v1/settings/business");
const QString kReceipt = QStringLiteral("/api/v1/settings/receipt");
const QString kTax = QStringLiteral("/api/v1/settings/tax");
const QString kSecurity = QStringLiteral("/api/v1/settings/security");
// A full push sends its sections in this order. The tests compare whole request lists, so a change
// of order here or in the push makes them fail.
const QStringList kAllSections{kBusiness, kReceipt, kTax, kSecurity};

// The shop's settings as the server holds them.
const QByteArray kServerRecord = R"({"id": 41, "companyName": "Varnek Mart", "phone": "0421234567",
    "address": "12 Mall Road", "printerType": "58mm Thermal", "showLogo": null, "showPhone": false,
    "currency": "USD", "taxPercent": 5, "enableTax": true, "posPin": "7391"})";

// Goes past the provider and its service to bring the table into states they would not write, such
// as an unreadable date or no table at all.
void execRaw(const QString& statement)
{
    const DbHandle handle = await(DatabaseService::instance().database());
    await(handle->run([statement](QSqlDatabase& connection) { sql::exec(connection, statement); }));
}

std::optional<Settings> storedRow()
{
    return await(LocalSettingsService::instance().getSettings());
}

// Tells one row from several, which storedRow() cannot show.
int rowCount()
{
    const DbHandle handle = await(DatabaseService::instance().database());
    return await(handle->run([](QSqlDatabase& connection) {
        return sql::scalar(connection, QStringLiteral("SELECT COUNT(*) FROM settings")).toInt();
    }));
}

// The local services, the fake vendor service, connectivity and a stored token, as one installation.
class SettingsProviderTest : public ::testing::Test
{
protected:
    // The answer limit in milliseconds has to reach the fake service scope at construction, so it
    // is passed up from the derived fixture, which lowers it.
    explicit SettingsProviderTest(int timeoutMs = 2000) : fake(timeoutMs) {}

    void SetUp() override
    {
        // Together with the wifi set below, the token makes syncing possible from the start; a
        // test that wants no request has to take one of the two away or have a row in the table.
        await(TokenStore::setToken("tok-1"));
        await(provider.init());
    }

    // An answer stays in force until the same path is scripted again, so a test can accept all
    // sections first and then replace the answer of one.
    void scriptSections(int status)
    {
        for (const QString& path : kAllSections)
            fake.service().script("POST", path, status, R"({"success": true})");
    }

    QStringList sentPaths()
    {
        QStringList paths;
        for (const auto& request : fake.service().requests())
            paths << request.method + " " + request.path;
        return paths;
    }

    // Brings paths into the form that sentPaths() gives, so that the two lists can be compared
    // directly, order included.
    static QStringList posts(const QStringList& paths)
    {
        QStringList sent;
        for (const QString& path : paths)
            sent << "POST " + path;
        return sent;
    }

    // A row that the server already has: filled from it and marked synchronised.
    void seedSyncedRow()
    {
        fake.service().script("GET", "/api/v1/settings", 200, kServerRecord);
        await(provider.loadSettings());
        ASSERT_EQ(storedRow()->isSynced, 1);
        // Drops the GET that filled the row, so that the test's own requests are the only ones it
        // finds.
        fake.service().clearRequests();
    }

    // Every time the provider notifies: whether it was loading and whether it was saving.
    // Starts a new record of the notifications.
    void watch()
    {
        // The lambda and m_seen share this list. Earlier connections are not cut, but each goes on
        // writing to the list of its own watch() call, so a new record starts empty and stays
        // unmixed.
        auto seen = std::make_shared<QList<std::pair<bool, bool>>>();
        QObject::connect(&provider, &SettingsProvider::changed, &provider, [this, seen] {
            seen->append({provider.isLoading(), provider.isSaving()});
        });
        m_seen = seen;
    }
    // Each pair is isLoading() followed by isSaving(), in the order of the notifications; before
    // the first watch() the list is empty.
    QList<std::pair<bool, bool>> seen() const { return m_seen ? *m_seen : QList<std::pair<bool, bool>>(); }

    // Members are built in this order and destroyed in reverse, so the secret store, the network
    // and the server exist before the provider and outlast it.
    FakeSecretStore secrets;
    FakeConnectivitySource network{{"wifi"}};
    FakeVendorScope fake;
    SettingsProvider provider;

private:
    std::shared_ptr<QList<std::pair<bool, bool>>> m_seen;
};

// Lowers the limit from 2000 to 500 ms, which keeps the tests that run into it short.
class SettingsProviderTimeoutTest : public SettingsProviderTest
{
protected:
    SettingsProviderTimeoutTest() : SettingsProviderTest(500) {}
    // An answer that comes well after the 500 ms limit.
    static FakeVendorService::Answer late() { return {200, R"({"success": true})", 2000, "application/json"}; }
};

// ---- loading ----

struct LoadCase
{
    const char* name;
    bool online;
    bool token;
    std::optional<FakeVendorService::Answer> server; // none: the server must not be asked
    bool expectStoredRow;
    QString expectedError; // empty: no error
    std::optional<QString> expectedCompany;
    bool setupComplete = false;
};

TEST_F(SettingsProviderTest, LoadWithAnEmptyTableAsksTheServerOnlyWhenItCanSync)
{
    // Four outcomes are told apart. Without network or token nothing is asked and an empty record
    // is shown; a usable record is stored; a 200 reply that is a list or cannot be read counts as
    // no settings and gives no error; 404 and 500 give an error.
    const std::vector<LoadCase> cases = {
        {"offline", false, true, std::nullopt, false, {}, std::nullopt},
        {"no token", true, false, std::nullopt, false, {}, std::nullopt},
        {"server has settings",
         true,
         true,
         FakeVendorService::Answer{200, kServerRecord},
         true,
         {},
         "Varnek Mart",
         true},
        {"server answers a list", true, true, FakeVendorService::Answer{200, "[]"}, false, {}, std::nullopt},
        {"server reply unreadable",
         true,
         true,
         FakeVendorService::Answer{200, R"({"companyName": 12})"},
         false,
         {},
         std::nullopt},
        {"server answers 404", true, true, FakeVendorService::Answer{404, R"({"message":"none"})"}, false,
         "Failed to load settings: Exception: Failed to fetch settings", std::nullopt},
        {"server answers 500", true, true, FakeVendorService::Answer{500, "{}"}, false,
         "Failed to load settings: Exception: Failed to fetch settings", std::nullopt},
    };
    for (const LoadCase& c : cases) {
        execRaw("DELETE FROM settings");
        fake.service().clearRequests();
        network.report(c.online ? QStringList{"wifi"} : QStringList{"none"});
        if (c.token)
            await(TokenStore::setToken("tok-1"));
        else
            await(TokenStore::clear());
        if (c.server)
            fake.service().script("GET", "/api/v1/settings", *c.server);

        // Each case needs its own provider, because a load does not clear the error left by an
        // earlier one.
        SettingsProvider fresh;
        await(fresh.loadSettings());

        EXPECT_EQ(fake.service().requests().size(), c.server ? 1 : 0) << c.name;
        if (c.server) {
            EXPECT_EQ(fake.service().lastRequest().header("Authorization"), "Bearer tok-1") << c.name;
        }
        EXPECT_EQ(rowCount(), c.expectStoredRow ? 1 : 0) << c.name;
        EXPECT_EQ(fresh.error().value_or(QString()), c.expectedError) << c.name;
        EXPECT_FALSE(fresh.isLoading()) << c.name;
        EXPECT_EQ(fresh.isSetupComplete(), c.setupComplete) << c.name;
        // A failed load leaves no saved record at all, while a load that merely found nothing
        // gives an empty Settings().
        if (!c.expectedError.isEmpty()) {
            EXPECT_FALSE(fresh.savedSettings().has_value()) << c.name;
            EXPECT_EQ(fresh.settings(), Settings()) << c.name;
            continue;
        }
        ASSERT_TRUE(fresh.savedSettings().has_value()) << c.name;
        EXPECT_EQ(fresh.savedSettings()->companyName, c.expectedCompany) << c.name;
        if (!c.expectStoredRow) {
            EXPECT_EQ(*fresh.savedSettings(), Settings()) << c.name << ": an empty record";
        }
    }
}

TEST_F(SettingsProviderTest, TheServersRecordIsStoredSyncedAndShownAsTheLocalRow)
{
    fake.service().script("GET", "/api/v1/settings", 200, kServerRecord);
    await(provider.loadSettings());

    const std::optional<Settings> row = storedRow();
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->isSynced, 1);
    EXPECT_EQ(row->companyName, QString("Varnek Mart"));
    EXPECT_EQ(row->posPin, QString("7391"));
    // What is shown is the row: its own id and its synchronised mark, not the server's id.
    ASSERT_TRUE(provider.savedSettings().has_value());
    EXPECT_EQ(*provider.savedSettings(), *row);
    // The server calls its record 41; that number must not end up as the id of the local row.
    EXPECT_NE(provider.savedSettings()->id, 41);

    // A second load reads the local row and does not ask the server.
    fake.service().clearRequests();
    await(provider.loadSettings());
    EXPECT_TRUE(fake.service().requests().isEmpty());
    EXPECT_EQ(*provider.savedSettings(), *row);
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(SettingsProviderTest, ALocalRowIsNeverReplacedFromTheServer)
{
    // Wifi and token are both present and the server has a record to give, so the existing row is
    // the one thing that keeps the load from asking.
    await(LocalSettingsService::instance().saveBusiness([] {
        Settings s;
        s.companyName = "Local Shop";
        return s;
    }()));
    fake.service().script("GET", "/api/v1/settings", 200, kServerRecord);
    await(provider.loadSettings());
    EXPECT_TRUE(fake.service().requests().isEmpty());
    EXPECT_EQ(provider.savedSettings()->companyName, QString("Local Shop"));
}

TEST_F(SettingsProviderTest, ATakeoverByAnotherOwnerEmptiesTheHolder)
{
    await(LocalSettingsService::instance().saveBusiness([] {
        Settings s;
        s.companyName = "Previous Owner's Shop";
        return s;
    }()));
    await(provider.loadSettings());
    ASSERT_TRUE(provider.savedSettings().has_value());
    // The provider hears of the takeover through this announcement alone, and it has emptied
    // itself by the time the call returns, as nothing is awaited before the check.
    SessionEvents::instance().announceTenantDataReset();
    EXPECT_FALSE(provider.savedSettings().has_value());
}

TEST_F(SettingsProviderTest, TheWorkingCopyHoldsWhatTheControlsShow)
{
    const struct
    {
        const char* name;
        QString statement; // empty: no row
        Settings expectedShown;
    } cases[] = {
        {"first start",
         {},
         [] {
             // Without a row the controls still need something to show, so these defaults are
             // filled in; the company fields, the tax rate and the PIN stay without a value.
             Settings s;
             s.printerType = "80mm Thermal";
             s.showLogo = s.showAddress = s.showPhone = s.showTaxBreakdown = s.enableTax = true;
             s.currency = "PKR";
             s.currencyPosition = "Before Amount";
             s.rounding = "No Rounding";
             return s;
         }()},
        {"stored values stay",
         "INSERT INTO settings (printerType, showLogo, showAddress, showPhone, showTaxBreakdown, currency, "
         "currencyPosition, enableTax, rounding, footerMessage, isSynced) VALUES ('A4 Printer', 0, 0, 0, 0, 'USD', "
         "'After Amount', 0, 'Round to nearest 5', 'Bye', 0)",
         [] {
             // Defaults go only into fields without a value. A stored 0 is a choice: a shop that
             // turned the logo off must not see it switched on again.
             Settings s;
             s.printerType = "A4 Printer";
             s.showLogo = s.showAddress = s.showPhone = s.showTaxBreakdown = s.enableTax = false;
             s.currency = "USD";
             s.currencyPosition = "After Amount";
             s.rounding = "Round to nearest 5";
             s.footerMessage = "Bye";
             return s;
         }()},
        {"a blank printer type", "INSERT INTO settings (printerType, isSynced) VALUES ('   ', 0)",
         [] {
             // Three blanks count as no printer type and give way to the default, and the columns
             // left out of the INSERT are filled in the same way.
             Settings s;
             s.printerType = "80mm Thermal";
             s.showLogo = s.showAddress = s.showPhone = s.showTaxBreakdown = s.enableTax = true;
             s.currency = "PKR";
             s.currencyPosition = "Before Amount";
             s.rounding = "No Rounding";
             return s;
         }()},
    };
    // Offline, so that the first case's empty table stays empty instead of being filled from the
    // server.
    network.report({"none"});
    for (const auto& c : cases) {
        execRaw("DELETE FROM settings");
        if (!c.statement.isEmpty())
            execRaw(c.statement);
        await(provider.loadSettings());
        ASSERT_TRUE(provider.savedSettings().has_value()) << c.name;
        Settings shown = provider.settings();
        // The id, the time and the mark belong to the row and not to the controls, and their
        // values differ between cases, so they are cleared before the comparison.
        shown.id.reset();
        shown.updatedOn.reset();
        shown.isSynced.reset();
        EXPECT_EQ(shown, c.expectedShown) << c.name;
    }
    // The saved record keeps what is stored: a blank printer type is not a set-up shop, while the
    // working copy counts the printer type it shows.
    EXPECT_EQ(provider.savedSettings()->printerType, QString("   "));
    // The column is NULL and stays without a value in the saved record, although the working copy
    // shows the switch as on.
    EXPECT_FALSE(provider.savedSettings()->showLogo.has_value());
    EXPECT_FALSE(provider.isSetupComplete());
}

TEST_F(SettingsProviderTest, LoadingShowsOnlyWhenNotSilentAndAlwaysNotifies)
{
    network.report({"none"});
    watch();
    await(provider.loadSettings());
    // A plain load notifies twice, once with the loading flag up and once with it down again.
    EXPECT_EQ(seen(), (QList<std::pair<bool, bool>>{{true, false}, {false, false}}));

    watch();
    await(provider.loadSettings(true));
    // A silent load leaves out the first notification and does not raise the flag, but views still
    // learn that it has ended.
    EXPECT_EQ(seen(), (QList<std::pair<bool, bool>>{{false, false}}));
}

TEST_F(SettingsProviderTest, AFailedLoadKeepsBothCopiesAndALoadNeverClearsTheError)
{
    await(LocalSettingsService::instance().saveBusiness([] {
        Settings s;
        s.companyName = "Corner Store";
        return s;
    }()));
    await(provider.loadSettings());
    const Settings saved = *provider.savedSettings();
    // This edit makes the two copies differ, so the checks after the failing load can tell whether
    // either of them was touched.
    provider.updateBusiness({.companyName = "Typed, not saved"});
    const Settings working = provider.settings();

    // A text that is no date makes reading the row fail, while the row itself stays in place.
    execRaw("UPDATE settings SET updatedOn = 'yesterday'");
    await(provider.loadSettings());
    ASSERT_TRUE(provider.error().has_value());
    EXPECT_TRUE(provider.error()->startsWith("Failed to load settings: ")) << provider.error()->toStdString();
    EXPECT_EQ(*provider.savedSettings(), saved);
    EXPECT_EQ(provider.settings(), working);
    EXPECT_FALSE(provider.isLoading());

    // With a readable date the load succeeds and replaces both copies: the typed name gives way to
    // Corner Store, but the old error stays.
    execRaw("UPDATE settings SET updatedOn = '2024-06-01T10:00:00.000'");
    await(provider.loadSettings());
    EXPECT_TRUE(provider.error().has_value()) << "a load does not clear the error";
    EXPECT_EQ(provider.savedSettings()->companyName, QString("Corner Store"));
    EXPECT_EQ(provider.settings().companyName, QString("Corner Store"));
}

// ---- saving ----

struct SectionCase
{
    const char* name;
    // The three functions run in this order: edit changes the working copy, save stores and pushes
    // it, check looks at the row in the table.
    std::function<void(SettingsProvider&)> edit;
    std::function<QCoro::Task<bool>(SettingsProvider&)> save;
    QString path;
    std::function<void(const Settings&)> check;
};

// One case for each section, shared by the online and the offline test. The cases run one after
// another over the same row, so each check looks only at columns of its own section.
std::vector<SectionCase> sectionCases()
{
    return {
        {"business",
         [](SettingsProvider& p) {
             p.updateBusiness({.companyName = "New Name", .tagline = "", .phone = "0300", .address = "Lane 2"});
         },
         [](SettingsProvider& p) { return p.saveBusiness(); }, kBusiness,
         [](const Settings& row) {
             EXPECT_EQ(row.companyName, QString("New Name"));
             // An empty text is a value of its own and is stored as one; it does not turn into
             // nothing.
             EXPECT_EQ(row.tagline, QString(""));
             EXPECT_EQ(row.address, QString("Lane 2"));
         }},
        {"receipt",
         [](SettingsProvider& p) {
             p.updateReceipt({.printerType = "A4 Printer", .showPhone = true, .footerMessage = "Come again"});
         },
         [](SettingsProvider& p) { return p.saveReceipt(); }, kReceipt,
         [](const Settings& row) {
             EXPECT_EQ(row.printerType, QString("A4 Printer"));
             EXPECT_EQ(row.showPhone, true);
             // Nothing sets showLogo: the server's record has null and the edit leaves it out. The
             // true comes from the default in the working copy, which a save writes down.
             EXPECT_EQ(row.showLogo, true) << "the switch showed on, so on is stored";
             EXPECT_EQ(row.footerMessage, QString("Come again"));
         }},
        {"tax",
         [](SettingsProvider& p) {
             p.updateTax({.currency = "SAR", .taxPercent = 12.5, .rounding = "Round to nearest 1"});
         },
         [](SettingsProvider& p) { return p.saveTax(); }, kTax,
         [](const Settings& row) {
             EXPECT_EQ(row.currency, QString("SAR"));
             EXPECT_EQ(row.taxPercent, 12.5);
             // The edit does not name this field: online the true comes from the server's record,
             // offline from the default.
             EXPECT_EQ(row.enableTax, true);
             EXPECT_EQ(row.rounding, QString("Round to nearest 1"));
         }},
        {"security", [](SettingsProvider& p) { p.updateSecurity(QString("2468")); },
         [](SettingsProvider& p) { return p.saveSecurity(); }, kSecurity,
         [](const Settings& row) { EXPECT_EQ(row.posPin, QString("2468")); }},
    };
}

TEST_F(SettingsProviderTest, ASectionSaveOnlineSendsItsSectionAndMarksTheRow)
{
    // The row starts with mark 1, so no other section is waiting and each save sends just its own.
    // As each round ends at 1 again, the same holds for the next case.
    seedSyncedRow();
    scriptSections(200);
    for (const SectionCase& c : sectionCases()) {
        fake.service().clearRequests();
        c.edit(provider);
        EXPECT_TRUE(await(c.save(provider))) << c.name;
        EXPECT_EQ(sentPaths(), posts({c.path})) << c.name;
        EXPECT_EQ(fake.service().lastRequest().header("Authorization"), "Bearer tok-1") << c.name;
        const Settings row = *storedRow();
        c.check(row);
        EXPECT_EQ(row.isSynced, 1) << c.name;
        EXPECT_EQ(provider.savedSettings(), row) << c.name << ": reloaded";
        EXPECT_FALSE(provider.error().has_value()) << c.name;
        EXPECT_FALSE(provider.isSaving()) << c.name;
    }
}

TEST_F(SettingsProviderTest, ASectionSaveOfflineStaysUnsyncedAndTheNextPushSendsEverySection)
{
    network.report({"none"});
    await(provider.loadSettings());
    for (const SectionCase& c : sectionCases()) {
        c.edit(provider);
        // The result speaks of the local write only; without a network the save still succeeds and
        // the mark of 0 records what remains to be sent.
        EXPECT_TRUE(await(c.save(provider))) << c.name;
        c.check(*storedRow());
        EXPECT_EQ(storedRow()->isSynced, 0) << c.name;
        EXPECT_EQ(provider.savedSettings()->isSynced, 0) << c.name;
    }
    EXPECT_TRUE(fake.service().requests().isEmpty());
    // The four saves share one row: the first creates it and the others change it.
    EXPECT_EQ(rowCount(), 1);

    network.report({"wifi"});
    scriptSections(200);
    // The mark does not tell which sections have changed, so the pass sends all four before it
    // sets the row to 1.
    await(provider.syncUnsyncedSettings());
    EXPECT_EQ(sentPaths(), posts(kAllSections));
    EXPECT_EQ(storedRow()->isSynced, 1);
}

TEST_F(SettingsProviderTest, ARowWithOtherUnsentSectionsIsSentWholeBeforeItIsMarked)
{
    network.report({"none"});
    await(provider.loadSettings());
    provider.updateBusiness({.companyName = "Offline Name"});
    ASSERT_TRUE(await(provider.saveBusiness()));

    network.report({"wifi"});
    scriptSections(200);
    // The row still has mark 0 from the business save. Sending the tax section alone and then
    // marking the row would leave the server without the new name and nothing to show that it is
    // missing.
    provider.updateTax({.taxPercent = 3.0});
    ASSERT_TRUE(await(provider.saveTax()));
    EXPECT_EQ(sentPaths(), posts(kAllSections)) << "the business section saved offline goes too";
    // The business section goes first, so the first request has to carry the name saved offline.
    EXPECT_EQ(fake.service().requests().first().field("companyName"), "Offline Name");
    EXPECT_EQ(storedRow()->isSynced, 1);

    // With one of those sections refused the row waits for the next push.
    network.report({"none"});
    provider.updateBusiness({.companyName = "Second Offline Name"});
    ASSERT_TRUE(await(provider.saveBusiness()));
    network.report({"wifi"});
    fake.service().clearRequests();
    // Here the section being saved is accepted and an older one is refused. A mark of 1 would hide
    // the unsent business name from later passes.
    fake.service().script("POST", kBusiness, 422, "{}");
    provider.updateSecurity(QString("1111"));
    ASSERT_TRUE(await(provider.saveSecurity()));
    EXPECT_EQ(sentPaths(), posts(kAllSections));
    EXPECT_EQ(storedRow()->isSynced, 0);
}

TEST_F(SettingsProviderTest, ARefusedSectionPushLeavesTheRowUnsyncedAndTheSaveSucceeds)
{
    seedSyncedRow();
    // 201 leaves the row at 0 just like 401 and 500, although HTTP counts it as a success; the
    // section push takes 200 as its sign of acceptance.
    for (const int status : {201, 401, 500}) {
        fake.service().script("POST", kReceipt, status, "{}");
        provider.updateReceipt({.footerMessage = QString("Thanks %1").arg(status)});
        // A refused push changes neither the result nor the error: the data is in the local row,
        // and a later pass can send it.
        EXPECT_TRUE(await(provider.saveReceipt())) << status;
        EXPECT_EQ(storedRow()->isSynced, 0) << status;
        EXPECT_EQ(storedRow()->footerMessage, QString("Thanks %1").arg(status));
        EXPECT_FALSE(provider.error().has_value());
    }
}

TEST_F(SettingsProviderTimeoutTest, APushThatTimesOutIsLoggedAndTheNextPassSendsAllFourSections)
{
    seedSyncedRow();
    // The capture begins after the seeding, so the lines looked for below come from the save.
    LogCapture log;
    fake.service().script("POST", kBusiness, late());
    provider.updateBusiness({.companyName = "Slow Net Store"});
    EXPECT_TRUE(await(provider.saveBusiness()));
    EXPECT_EQ(storedRow()->isSynced, 0);
    EXPECT_EQ(storedRow()->companyName, QString("Slow Net Store"));
    EXPECT_FALSE(provider.error().has_value());
    EXPECT_TRUE(log.contains("⚠️ Settings cloud sync failed (saved locally): "));
    // A missing logo path is written to the log as the word null.
    EXPECT_TRUE(log.contains("📸 Logo path: null"));

    // These answers replace the late one; without them the pass would run into the limit again on
    // the business section.
    scriptSections(200);
    fake.service().clearRequests();
    await(provider.syncUnsyncedSettings());
    EXPECT_EQ(sentPaths(), posts(kAllSections));
    EXPECT_EQ(storedRow()->isSynced, 1);
}

TEST_F(SettingsProviderTest, ASaveReloadsAndDropsUnsavedEditsOfOtherSections)
{
    network.report({"none"});
    await(provider.loadSettings());
    provider.updateReceipt({.footerMessage = "Stored footer"});
    ASSERT_TRUE(await(provider.saveReceipt()));

    // Typed into the receipt section and deliberately not saved, so that the business save below
    // has something to drop.
    provider.updateReceipt({.printerType = "A4 Printer", .footerMessage = "Typed, never saved"});
    provider.updateBusiness({.companyName = "Saved Name"});
    ASSERT_TRUE(await(provider.saveBusiness()));
    // The save ends with a reload that replaces the whole working copy and not just the saved
    // section. The footer goes back to the stored text and the printer type from A4 Printer to
    // 80mm Thermal.
    EXPECT_EQ(provider.settings().footerMessage, QString("Stored footer"));
    EXPECT_EQ(provider.settings().printerType, QString("80mm Thermal"));
    EXPECT_EQ(provider.settings().companyName, QString("Saved Name"));
}

TEST_F(SettingsProviderTest, ASaveNotifiesWhileSavingAndAtTheEnd)
{
    network.report({"none"});
    await(provider.loadSettings());
    watch();
    ASSERT_TRUE(await(provider.saveTax()));
    const auto notes = seen();
    // Only the first and last notifications are fixed; how many come between them is left open.
    ASSERT_GE(notes.size(), 2);
    EXPECT_EQ(notes.first(), std::make_pair(false, true));
    EXPECT_EQ(notes.last(), std::make_pair(false, false));
}

TEST_F(SettingsProviderTest, ALocalWriteThatFailsGivesFalseAndTheErrorWithoutAReload)
{
    network.report({"none"});
    await(provider.loadSettings());
    const Settings saved = *provider.savedSettings();
    provider.updateBusiness({.companyName = "Kept in the working copy"});
    // From here on every write fails, which is the one way a save reports false for itself rather
    // than for another save in progress.
    execRaw("DROP TABLE settings");

    // The saves are wrapped in functions because a save starts as soon as it is called. Started
    // together here, the later ones would be refused as overlapping and would give false without
    // setting an error.
    const std::vector<std::pair<const char*, std::function<QCoro::Task<bool>()>>> saves = {
        {"business", [this] { return provider.saveBusiness(); }},
        {"receipt", [this] { return provider.saveReceipt(); }},
        {"tax", [this] { return provider.saveTax(); }},
        {"security", [this] { return provider.saveSecurity(); }},
        {"all", [this] { return provider.saveAll(); }},
    };
    for (const auto& [name, save] : saves) {
        watch();
        EXPECT_FALSE(await(save())) << name;
        ASSERT_TRUE(provider.error().has_value()) << name;
        EXPECT_TRUE(provider.error()->startsWith("Save failed: ")) << provider.error()->toStdString();
        EXPECT_FALSE(provider.isSaving()) << name;
        EXPECT_EQ(seen().last(), std::make_pair(false, false)) << name;
        EXPECT_EQ(*provider.savedSettings(), saved) << name;
        // A reload would have replaced the typed name; without one it is still there to be saved
        // again.
        EXPECT_EQ(provider.settings().companyName, QString("Kept in the working copy")) << name;
    }
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

TEST_F(SettingsProviderTest, TwoSavesNeverOverlap)
{
    network.report({"none"});
    await(provider.loadSettings());
    provider.updateBusiness({.companyName = "First"});
    // The save runs up to its first wait within this call, so isSaving() is already true before
    // anything is awaited.
    QCoro::Task<bool> first = provider.saveBusiness();
    ASSERT_TRUE(provider.isSaving());

    provider.updateTax({.taxPercent = 9.0});
    for (int i = 0; i < 2; ++i) {
        // Both kinds of save are tried while the first one runs: a single section and the save of
        // everything give way alike.
        QCoro::Task<bool> second = i == 0 ? provider.saveTax() : provider.saveAll();
        EXPECT_FALSE(await(std::move(second)));
        EXPECT_FALSE(provider.error().has_value()) << "a refused save is not a failure of the running one";
        // A refused save must not lower the flag, which belongs to the first save and keeps
        // further ones out until that one ends.
        EXPECT_TRUE(provider.isSaving());
    }

    EXPECT_TRUE(await(std::move(first)));
    EXPECT_EQ(storedRow()->companyName, QString("First"));
    EXPECT_FALSE(storedRow()->taxPercent.has_value()) << "the refused tax save wrote nothing";

    // The value has to be typed again, because the reload at the end of the first save replaced
    // the working copy that held the earlier 9.0.
    provider.updateTax({.taxPercent = 9.0});
    EXPECT_TRUE(await(provider.saveTax())) << "once the first save ended, the next one runs";
    EXPECT_EQ(storedRow()->taxPercent, 9.0);
}

TEST_F(SettingsProviderTest, ALogoThatIsNotAFileOfThisInstallationTravelsWithoutAPicture)
{
    seedSyncedRow();
    scriptSections(200);
    provider.updateBusiness({.logoPath = "https://cdn.example.com/logo.png"});
    EXPECT_TRUE(await(provider.saveBusiness()));
    const auto request = fake.service().lastRequest();
    EXPECT_EQ(request.path, kBusiness);
    // The section is sent all the same, just without an attached file, and the row counts as sent.
    // The stored path stays as it was typed.
    EXPECT_TRUE(request.files.isEmpty());
    EXPECT_EQ(storedRow()->logoPath, QString("https://cdn.example.com/logo.png"));
    EXPECT_EQ(storedRow()->isSynced, 1);
}

// ---- saving everything at once ----

struct SaveAllCase
{
    const char* name;
    bool online;
    QMap<QString, FakeVendorService::Answer> answers; // by path; unscripted sections answer 200
    QStringList expectedSent;
    int expectedSynced;
};

TEST_F(SettingsProviderTest, SaveAllStoresEverySectionAndMarksTheRowOnlyWhenAllWereTaken)
{
    const std::vector<SaveAllCase> cases = {
        {"offline", false, {}, {}, 0},
        {"all accepted", true, {}, kAllSections, 1},
        {"tax refused", true, {{kTax, FakeVendorService::Answer{500, "{}"}}}, kAllSections, 0},
        {"business refused", true, {{kBusiness, FakeVendorService::Answer{422, "{}"}}}, kAllSections, 0},
    };
    for (const SaveAllCase& c : cases) {
        execRaw("DELETE FROM settings");
        // The first load runs offline so that the emptied table gives the defaults; with the
        // network up it would ask the server. The network of the case is set after it.
        network.report({"none"});
        await(provider.loadSettings());
        network.report(c.online ? QStringList{"wifi"} : QStringList{"none"});
        scriptSections(200);
        // These come after scriptSections(), since the last answer scripted for a path is the one
        // that holds.
        for (auto it = c.answers.begin(); it != c.answers.end(); ++it)
            fake.service().script("POST", it.key(), it.value());
        fake.service().clearRequests();

        provider.updateBusiness({.companyName = "All In One", .phone = "0300", .address = "Main Road"});
        provider.updateTax({.taxPercent = 4.0});
        provider.updateSecurity(QString("5555"));
        EXPECT_TRUE(await(provider.saveAll())) << c.name;

        // A refusal does not end the push: with the business section refused first, the other
        // three are still sent, and only the mark stays at 0.
        EXPECT_EQ(sentPaths(), posts(c.expectedSent)) << c.name;
        const Settings row = *storedRow();
        EXPECT_EQ(row.isSynced, c.expectedSynced) << c.name;
        EXPECT_EQ(row.companyName, QString("All In One")) << c.name;
        EXPECT_EQ(row.printerType, QString("80mm Thermal")) << c.name << ": the shown printer type is stored";
        EXPECT_EQ(row.taxPercent, 4.0) << c.name;
        EXPECT_EQ(row.posPin, QString("5555")) << c.name;
        // Name, phone and address were typed and the printer type came from the default, so the
        // saved record has all four required fields in every case, sent or not.
        EXPECT_TRUE(provider.isSetupComplete()) << c.name;
        EXPECT_EQ(rowCount(), 1) << c.name;
    }
}

TEST_F(SettingsProviderTimeoutTest, SaveAllStopsPushingAtTheFirstFailure)
{
    network.report({"none"});
    await(provider.loadSettings());
    network.report({"wifi"});
    scriptSections(200);
    fake.service().script("POST", kReceipt, late());
    LogCapture log;
    EXPECT_TRUE(await(provider.saveAll()));
    // A timeout is treated differently from a refusal: the receipt section is second in the order
    // and gets no answer in time, so tax and security are not tried at all.
    EXPECT_EQ(sentPaths(), posts({kBusiness, kReceipt}));
    EXPECT_EQ(storedRow()->isSynced, 0);
    EXPECT_TRUE(log.contains("⚠️ Settings cloud sync failed (saved locally): "));
}

// ---- synchronisation step ----

TEST_F(SettingsProviderTest, TheSyncStepChangesNeitherCopyAndDoesNotNotify)
{
    network.report({"none"});
    await(provider.loadSettings());
    provider.updateBusiness({.companyName = "Pending"});
    ASSERT_TRUE(await(provider.saveBusiness()));
    const Settings saved = *provider.savedSettings();
    const Settings working = provider.settings();

    network.report({"wifi"});
    scriptSections(200);
    // Watching starts after the offline save, whose own notifications would otherwise be counted.
    watch();
    await(provider.syncUnsyncedSettings());
    EXPECT_EQ(sentPaths(), posts(kAllSections));
    EXPECT_EQ(storedRow()->isSynced, 1);
    EXPECT_TRUE(seen().isEmpty());
    // The saved copy still has isSynced 0 while the row already has 1. The pass leaves it so, and
    // the two agree again after the next load.
    EXPECT_EQ(*provider.savedSettings(), saved);
    EXPECT_EQ(provider.settings(), working);
}

// ---- the working copy ----

TEST_F(SettingsProviderTest, UpdatesCopyOnlyTheGivenFieldsAndNotifyUnlessTold)
{
    // No load has run, so the working copy starts as an empty Settings() without the defaults, and
    // the expected record below needs only the given fields.
    watch();
    provider.updateBusiness({.companyName = "A", .phone = "1"});
    provider.updateBusiness({.tagline = "T"}, false);
    provider.updateReceipt({.showAddress = false});
    provider.updateReceipt({.footerMessage = "F"}, false);
    provider.updateTax({.enableTax = true});
    provider.updateTax({.taxPercent = 2.5}, false);
    provider.updateSecurity(QString("9"));
    provider.updateSecurity(QString("10"), false);
    // Of the eight updates, four pass false and stay quiet; their values are still taken over.
    EXPECT_EQ(seen().size(), 4);

    Settings expected;
    expected.companyName = "A";
    expected.phone = "1";
    expected.tagline = "T";
    expected.showAddress = false;
    expected.footerMessage = "F";
    expected.enableTax = true;
    expected.taxPercent = 2.5;
    expected.posPin = "10";
    EXPECT_EQ(provider.settings(), expected);

    // Nothing given keeps the value; an empty text replaces it.
    provider.updateBusiness({});
    provider.updateSecurity(std::nullopt);
    EXPECT_EQ(provider.settings(), expected);
    // An empty text differs from nothing given: this is how a PIN is removed from the working
    // copy.
    provider.updateSecurity(QString(""));
    EXPECT_EQ(provider.settings().posPin, QString(""));
    EXPECT_FALSE(storedRow().has_value()) << "updates never write to the store";
}

TEST_F(SettingsProviderTest, SetupIsCompleteWhenTheSavedRecordHasTheFourRequiredFields)
{
    // Each failing case spoils one of the four fields, with blanks, a tab or an empty text, so
    // leaving out the check of any one field would be noticed.
    const struct
    {
        const char* name;
        QString companyName, phone, address, printerType;
        bool complete;
    } cases[] = {
        {"all filled", "Shop", "0300", "Road 1", "58mm Thermal", true},
        {"blank printer type", "Shop", "0300", "Road 1", "   ", false},
        {"blank company", " \t", "0300", "Road 1", "A4 Printer", false},
        {"empty phone", "Shop", "", "Road 1", "A4 Printer", false},
        {"blank address", "Shop", "0300", "  ", "A4 Printer", false},
    };
    EXPECT_FALSE(provider.isSetupComplete()) << "nothing loaded";
    network.report({"none"});
    for (const auto& c : cases) {
        execRaw("DELETE FROM settings");
        Settings s;
        s.companyName = c.companyName;
        s.phone = c.phone;
        s.address = c.address;
        s.printerType = c.printerType;
        // Inserted through the local service and not through the provider, so the blanks reach the
        // row as given and the load alone brings them in.
        await(LocalSettingsService::instance().insertFullSettings(s));
        await(provider.loadSettings());
        EXPECT_EQ(provider.isSetupComplete(), c.complete) << c.name;
    }
    // Required fields typed into the working copy complete it before anything is saved.
    execRaw("DELETE FROM settings");
    await(provider.loadSettings());
    // After loading an empty table the working copy has just the default printer type; the three
    // business fields are missing.
    EXPECT_FALSE(provider.isRequiredComplete());
    provider.updateBusiness({.companyName = "Shop", .phone = "0300", .address = "Road 1"});
    EXPECT_TRUE(provider.isRequiredComplete()) << "with the printer type shown as 80mm Thermal";
    // The two questions look at different copies: isRequiredComplete() at what is typed,
    // isSetupComplete() at what is saved. Nothing has been saved yet, so the second stays false.
    EXPECT_FALSE(provider.isSetupComplete());
}

TEST_F(SettingsProviderTest, ReceiptAvailabilityTests)
{
    // NaN compares false with every number, so a check that rejects rates of 0 or less would let
    // it through; the rate has to be required to be above 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* name;
        SettingsProvider::TaxUpdate tax;
        bool usable;
    } taxCases[] = {
        {"all set",
         {.currency = "PKR", .currencyPosition = "Before Amount", .taxPercent = 5.0, .enableTax = true},
         true},
        {"rate 0",
         {.currency = "PKR", .currencyPosition = "Before Amount", .taxPercent = 0.0, .enableTax = true},
         false},
        {"rate NaN",
         {.currency = "PKR", .currencyPosition = "Before Amount", .taxPercent = nan, .enableTax = true},
         false},
        {"negative rate",
         {.currency = "PKR", .currencyPosition = "Before Amount", .taxPercent = -1.0, .enableTax = true},
         false},
        {"tax off",
         {.currency = "PKR", .currencyPosition = "Before Amount", .taxPercent = 5.0, .enableTax = false},
         false},
        {"tax never set", {.currency = "PKR", .currencyPosition = "Before Amount", .taxPercent = 5.0}, false},
        {"empty currency",
         {.currency = "", .currencyPosition = "Before Amount", .taxPercent = 5.0, .enableTax = true},
         false},
        {"no position", {.currency = "PKR", .taxPercent = 5.0, .enableTax = true}, false},
        {"blank currency counts",
         {.currency = " ", .currencyPosition = " ", .taxPercent = 0.5, .enableTax = true},
         true},
    };
    for (const auto& c : taxCases) {
        // A provider that has not loaded has no defaults. After a load, the cases without a
        // position or a tax switch would be filled with Before Amount and true and would come out
        // usable.
        SettingsProvider fresh;
        fresh.updateTax(c.tax);
        EXPECT_EQ(fresh.canUseTaxSystem(), c.usable) << c.name;
    }

    // One blank is enough to count as a value here, unlike in isSetupComplete(), where blanks
    // count as missing.
    const struct
    {
        const char* name;
        std::optional<QString> value;
        bool shown;
    } textCases[] = {
        {"nothing", std::nullopt, false},
        {"empty", QString(""), false},
        {"one blank", QString(" "), true},
        {"a value", QString("x"), true},
    };
    for (const auto& c : textCases) {
        SettingsProvider fresh;
        // One value goes into all three fields, as the three questions are expected to follow the
        // same rule.
        fresh.updateBusiness({.phone = c.value, .address = c.value, .logoPath = c.value});
        EXPECT_EQ(fresh.canShowPhone(), c.shown) << c.name;
        EXPECT_EQ(fresh.canShowAddress(), c.shown) << c.name;
        EXPECT_EQ(fresh.canShowLogo(), c.shown) << c.name;
    }
}

// ---- another owner ----

TEST_F(SettingsProviderTest, ResetForgetsEverythingAndNotifies)
{
    // The 404 leaves an error, and the second load then reads the inserted row without clearing
    // it. The reset therefore finds an error, a saved record and, after the edit, a changed
    // working copy to forget.
    fake.service().script("GET", "/api/v1/settings", 404, "{}");
    await(provider.loadSettings());
    execRaw("INSERT INTO settings (companyName, isSynced) VALUES ('Old Owner', 1)");
    await(provider.loadSettings());
    ASSERT_TRUE(provider.error().has_value());
    provider.updateSecurity(QString("4321"));

    watch();
    provider.reset();
    // The whole reset gives a single notification, however much it clears.
    EXPECT_EQ(seen().size(), 1);
    EXPECT_FALSE(provider.savedSettings().has_value());
    EXPECT_EQ(provider.settings(), Settings());
    EXPECT_FALSE(provider.error().has_value());
    EXPECT_FALSE(provider.isSetupComplete());

    // A load that was running when the reset came keeps what it read to itself.
    QCoro::Task<void> loading = provider.loadSettings();
    provider.reset();
    // The load is awaited after the reset, so that a late result, if it were still taken over,
    // would show in the checks below.
    await(std::move(loading));
    EXPECT_FALSE(provider.savedSettings().has_value());
    EXPECT_FALSE(provider.isLoading());

    await(provider.loadSettings());
    EXPECT_EQ(provider.savedSettings()->companyName, QString("Old Owner")) << "a load after the reset reads again";
}

// ---- the PIN ----

TEST_F(SettingsProviderTimeoutTest, ThePinIsNeverLoggedNorKeptOutsideTheRecord)
{
    // The same PIN as in the server's record, so the loads and the saves all handle the text that
    // is searched for at the end.
    const QString pin = QStringLiteral("7391");
    LogCapture log;
    fake.service().script("GET", "/api/v1/settings", 200, kServerRecord);
    await(provider.loadSettings());
    // Without the PIN in the working copy the searches below would find nothing and prove nothing.
    ASSERT_EQ(provider.settings().posPin, pin);

    // Accepted, refused and timed-out pushes, offline saves, the pass, and failing local writes.
    for (const FakeVendorService::Answer& answer :
         {FakeVendorService::Answer{200, "{}"}, FakeVendorService::Answer{422, "{}"}, late()}) {
        // The same answer goes to all four paths, so each kind of reply meets the single save, the
        // save of everything and the pass.
        for (const QString& path : kAllSections)
            fake.service().script("POST", path, answer);
        provider.updateSecurity(pin);
        await(provider.saveSecurity());
        await(provider.saveAll());
        await(provider.syncUnsyncedSettings());
    }
    network.report({"none"});
    await(provider.saveSecurity());
    // Without the table the save and the load after it both fail, which brings error texts into
    // the log and into error().
    execRaw("DROP TABLE settings");
    EXPECT_FALSE(await(provider.saveSecurity()));
    await(provider.loadSettings());

    // These two lines show that the capture saw both an answered and a failed push; an empty log
    // would pass the search below without meaning anything.
    ASSERT_TRUE(log.contains("SECURITY STATUS: 200"));
    ASSERT_TRUE(log.contains("⚠️ Settings cloud sync failed (saved locally): "));
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(pin)) << line.toStdString();
    EXPECT_FALSE(provider.error()->contains(pin));
    // The secret store is searched too, so that a copy of the PIN kept beside the token would be
    // noticed.
    for (const QString& value : secrets.secrets)
        EXPECT_FALSE(value.contains(pin));
}

} // namespace
