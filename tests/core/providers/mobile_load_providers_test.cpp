// The SIM-and-package and digital-account holders on a real database file against the fake vendor
// service, with a signed-in user whose rights on the cash-register module the test picks.
#include "support/log_capture.h"
#include "support/user_provider_fixture.h"
#include "core/models/number_text.h"
#include "core/providers/digital_banking_provider.h"
#include "core/providers/service_module_provider.h"
#include "core/services/local_digital_banking_service.h"
#include "core/services/local_service_module_service.h"
#include "core/session_events.h"

namespace {

using namespace session_testing;

// Each path is used both to script an answer and to look up the requests sent. The path of a
// single row is made by appending its server id, as in kSims + "/61".
const QString kSims = QStringLiteral("/api/v1/finance/sims");
const QString kPackages = QStringLiteral("/api/v1/finance/sim-packages");
const QString kAccounts = QStringLiteral("/api/v1/finance/accounts");
const QString kTransfers = QStringLiteral("/api/v1/finance/digital-transactions");

// The rights on the cash-register module of a signed-in staff user.
struct MobileLoadRights
{
    // With all three false the user can still view, since signIn always grants that right.
    bool add = false, edit = false, del = false;
};

class MobileLoadProvidersTest : public UserProviderTestBase
{
protected:
    void SetUp() override
    {
        UserProviderTestBase::SetUp();
        // With a connection reported, pushes and loads go to the fake service, so tests can count
        // the requests made.
        network.report({QStringLiteral("wifi")});
        // The server refuses the login, yet signIn expects loginUser to succeed: the seeded local
        // user is enough. The token comes from signIn and not from this answer.
        fake.service().script("POST", "/api/v1/auth/login", 500, R"({"message":"down"})");
        await(sims.init());
        await(accounts.init());
        // Every test begins as an owner; those that need other rights sign in again.
        signInOwner();
    }

    // Each sign-in takes a new address, so one test can sign in many users without two of them
    // sharing an email. Passing no rights means that no permission row is written for the owner.
    void signInOwner() { signIn(makeUser(nextEmail(), std::nullopt, "pw", "owner"), std::nullopt); }
    void signInStaff(MobileLoadRights rights) { signIn(makeUser(nextEmail(), std::nullopt, "pw", "staff", 1), rights); }

    // Signs `user` in, stores the token "tok" and forgets the requests made so far.
    void signIn(const User& user, std::optional<MobileLoadRights> rights)
    {
        const qint64 id = seedUser(user);
        // The rights are stored before the login, so they are in place when the user becomes the
        // current one.
        if (rights) {
            await(LocalPermissionService::instance().addPermissionsBulk(
                {permission(id, "cash_register", true, rights->add, rights->edit, rights->del)}));
        }
        EXPECT_TRUE(await(users.loginUser(user.email, "pw", false)));
        // The login request can still be on its way when loginUser is done. Waiting for it keeps
        // it from arriving after clearRequests and being taken for a request of the test.
        waitUntil([&] { return !sentTo("POST", "/api/v1/auth/login").isEmpty(); });
        await(TokenStore::setToken(QStringLiteral("tok")));
        fake.service().clearRequests();
    }

    // Writes through the local service, so no right is checked and nothing is sent. The default
    // balance of 500 differs from the load amount of 1000, so a mix-up of the two fields would
    // show. With a server id the row counts as synced; without one it stays pending.
    static qint64 storeSim(const QString& name, std::optional<qint64> serverId = std::nullopt, double balance = 500)
    {
        Sim sim;
        sim.name = name;
        sim.balance = balance;
        sim.loadAmount = 1000;
        sim.salePrice = 1050;
        sim.margin = 50;
        sim.createdOn = QDateTime(QDate(2026, 2, 1), QTime(9, 0));
        const qint64 id = await(LocalServiceModuleService::instance().addSim(sim));
        if (serverId) {
            // The server id and the sync status are set by separate calls because both need the
            // local id that addSim returns.
            await(LocalServiceModuleService::instance().updateSimServerId(id, *serverId));
            await(LocalServiceModuleService::instance().updateSimSyncStatus(id, 1));
        }
        return id;
    }

    // Stores a package as already synced, so a later push has no reason to send it. No simId makes
    // it a general package, offered with every SIM.
    static qint64 storePackage(const QString& name, double price, std::optional<qint64> simId)
    {
        SimPackage package;
        package.name = name;
        package.price = price;
        package.simId = simId;
        package.createdOn = QDateTime(QDate(2026, 2, 1), QTime(9, 0));
        const qint64 id = await(LocalServiceModuleService::instance().addPackage(package));
        // The server id is derived from the local one, so it is different for each package: local
        // id 3 becomes 903.
        await(LocalServiceModuleService::instance().updatePackageServerId(id, 900 + id));
        await(LocalServiceModuleService::instance().updatePackageSyncStatus(id));
        return id;
    }

    // Works as storeSim does: an account without a server id is one the server has not heard of,
    // and it stays pending.
    static qint64 storeAccount(const QString& bank, double balance, std::optional<qint64> serverId)
    {
        DigitalAccount account;
        account.bankName = bank;
        account.accountTitle = QStringLiteral("Shop");
        account.accountNumber = QStringLiteral("03001234567");
        account.balance = balance;
        account.createdOn = QDateTime(QDate(2026, 2, 1), QTime(9, 0));
        const qint64 id = await(LocalDigitalBankingService::instance().addAccount(account));
        if (serverId) {
            await(LocalDigitalBankingService::instance().updateAccountServerId(id, *serverId));
            await(LocalDigitalBankingService::instance().updateAccountSyncStatus(id));
        }
        return id;
    }

    // Reads the row from the database and not from the holder's list, so a test can tell what was
    // stored from what is shown.
    static std::optional<Sim> storedSim(qint64 id)
    {
        return await(LocalServiceModuleService::instance().getSimById(id));
    }
    static std::optional<DigitalAccount> storedAccount(qint64 id)
    {
        return await(LocalDigitalBankingService::instance().getAccountById(id));
    }

    QString nextEmail() { return QStringLiteral("m%1@shop.pk").arg(++m_signIns); }

    // Must stay above the two holders: members are constructed in the order they are declared, and
    // both holders are given this one.
    UserProvider users;
    ServiceModuleProvider sims{users};
    DigitalBankingProvider accounts{users};

private:
    int m_signIns = 0;
};

TEST_F(MobileLoadProvidersTest, TheSimLoadFillsAnEmptyStoreOnceWhenATokenIsStored)
{
    struct Case
    {
        const char* name;
        bool storeHasOne, token;
        QByteArray serverList;
        QStringList shown;
        int fetches;
    };
    // The balance comes as text for Zong and is left out for Jazz, and the order is the reverse of
    // the one the holder is expected to show.
    const QByteArray twoOnServer = R"([{"id":71,"name":"Zong","balance":"80.4"},{"id":70,"name":"Jazz"}])";
    // The server is asked only when the store is empty and a token is there. An empty server list
    // still costs one request and is no error.
    const QList<Case> cases = {
        {"empty, no token", false, false, twoOnServer, {}, 0},
        {"empty, token, server has two", false, true, twoOnServer, {"Jazz", "Zong"}, 1},
        {"empty, token, empty server list", false, true, "[]", {}, 1},
        {"filled, token", true, true, twoOnServer, {"Local"}, 0},
        {"filled, no token", true, false, twoOnServer, {"Local"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        await(DatabaseService::instance().clearAllData());
        // Clearing the data removes the user as well, so each round signs in again. That also
        // stores a token and forgets earlier requests, so a round without a token has to clear it
        // afterwards, and the fetch count belongs to this round alone.
        signInOwner();
        if (!c.token)
            await(TokenStore::clear());
        fake.service().script("GET", kSims, 200, c.serverList);
        if (c.storeHasOne)
            storeSim("Local");

        await(sims.loadSims());

        QStringList shown;
        for (const Sim& sim : sims.sims())
            shown << sim.name;
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(sentTo("GET", kSims).size(), c.fetches);
        EXPECT_EQ(sims.error(), std::nullopt);
        EXPECT_FALSE(sims.isLoading());
        if (c.shown == QStringList{"Jazz", "Zong"}) {
            EXPECT_EQ(sims.sims().at(0).serverId, 70);
            EXPECT_EQ(sims.sims().at(1).balance, 80.4);
            EXPECT_EQ(sims.sims().at(1).isSynced, 1);
            EXPECT_TRUE(storedSim(*sims.sims().at(0).id)) << "the list carries the new local ids";
        }
    }

    // A failed server list keeps what was shown and says why.
    await(DatabaseService::instance().clearAllData());
    signInOwner();
    // The store is empty and signInOwner has left a token, so this load does ask the server and
    // meets the 500.
    fake.service().script("GET", kSims, 500, "{}");
    await(sims.loadSims());
    EXPECT_EQ(sims.error(), "Failed to load SIMs: Exception: Failed to fetch sims");
}

TEST_F(MobileLoadProvidersTest, AnAddIsDoneOnceStoredAndAFailedPushLeavesItPending)
{
    struct Case
    {
        const char* name;
        FakeVendorService::Answer create;
        int synced;
        // What the account create answers, when not the same.
        std::optional<FakeVendorService::Answer> accountCreate = std::nullopt;
    };
    // Only an answer that carries an id in time makes the row synced. The last case answers after
    // 1500 ms against a timeout of 400 ms, so its id 42 must not be taken. The refused case has
    // its own account answer, which repeats the account number to test the log.
    const QList<Case> cases = {
        {"accepted", {200, R"({"success":true,"id":41})"}, 1},
        {"refused",
         {500, R"({"message":"down"})"},
         0,
         FakeVendorService::Answer{422, R"({"message":"03001234567 is taken"})"}},
        {"answered without id", {200, R"({"success":true})"}, 0},
        {"timed out", {200, R"({"id":42})", 1500}, 0},
    };
    RestClient::instance().setTimeoutMs(400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        await(DatabaseService::instance().clearAllData());
        signInOwner();
        fake.service().script("POST", kSims, c.create);
        fake.service().script("POST", kAccounts, c.accountCreate.value_or(c.create));
        // Made anew in each round, so the lines checked below belong to this case.
        const LogCapture log;

        // The add succeeds in all four cases, because success means stored here and not accepted
        // by the server. The name keeps its trailing space, and the margin is the sale price less
        // the load: 10500 - 10000.75 = 499.25.
        EXPECT_TRUE(await(sims.addSim("Jazz ", std::nullopt, 10000.75, 499.25, 10500)));
        EXPECT_EQ(sims.error(), std::nullopt);
        ASSERT_EQ(sims.sims().size(), 1);
        const Sim added = sims.sims().first();
        EXPECT_EQ(added.name, "Jazz ");
        EXPECT_EQ(added.balance, 10000.75) << "a new SIM's balance is its load amount";
        EXPECT_EQ(added.margin, 499.25);
        EXPECT_EQ(added.isSynced, c.synced);
        EXPECT_EQ(added.serverId.has_value(), c.synced == 1);
        // One request even after a failure: the add does not try again by itself.
        EXPECT_EQ(sentTo("POST", kSims).size(), 1);

        EXPECT_TRUE(await(accounts.addAccount("EasyPaisa", "Shop", "03001234567", 80.4)));
        EXPECT_EQ(accounts.error(), std::nullopt);
        ASSERT_EQ(accounts.accounts().size(), 1);
        EXPECT_EQ(accounts.accounts().first().balance, 80.4);
        EXPECT_EQ(accounts.accounts().first().isSynced, c.synced);
        if (c.synced == 0) {
            EXPECT_TRUE(log.contains("SYNC ERROR")) << "a failed push is logged";
        }
        // The number comes back inside the server's own message, so the logged answer has to be
        // masked too. Of its eleven digits seven become stars and the last four stay.
        if (c.accountCreate) {
            EXPECT_TRUE(
                log.contains("ACCOUNT SYNC ERROR: Create account failed: {\"message\":\"*******4567 is taken\"}"));
        }
        for (const QString& line : log.lines())
            EXPECT_FALSE(line.contains("03001234567")) << line.toStdString();
    }
    // The timeout belongs to the shared client and would otherwise carry over into later tests.
    RestClient::instance().setTimeoutMs(20000);
}

TEST_F(MobileLoadProvidersTest, AnUpdateStoresEveryFieldAndPushesWhenTheServerKnowsTheSim)
{
    // The first SIM is known to the server as 61, the second only here, so one test covers both an
    // update sent by PUT and one that turns into a create.
    const qint64 known = storeSim("Jazz", 61, 7500);
    const qint64 fresh = storeSim("Zong");
    await(sims.loadSims());
    fake.service().script("PUT", kSims + "/61", 500, "{}");
    fake.service().script("POST", kSims, 200, R"({"id":62})");

    Sim edited = *storedSim(known);
    // The edit arrives without a server id. The PUT to /61 further down shows that the id is taken
    // from the stored row and not from the caller's copy.
    edited.serverId.reset();
    edited.loadAmount = 12000;
    edited.salePrice = 12600;
    edited.margin = 600;
    EXPECT_TRUE(await(sims.updateSim(edited)));
    const Sim row = *storedSim(known);
    EXPECT_EQ(row.serverId, 61) << "the stored server id stays";
    EXPECT_EQ(row.balance, 7500);
    EXPECT_EQ(row.loadAmount, 12000);
    EXPECT_EQ(row.isSynced, 0) << "the server refused the update";
    EXPECT_EQ(sentTo("PUT", kSims + "/61").size(), 1);
    // Amounts are sent as text with a decimal part, so 12000 goes out as "12000.0".
    EXPECT_EQ(sentTo("PUT", kSims + "/61").first().json().value("loadAmount"), "12000.0");

    // The server now accepts the change refused before. Only Zong is edited next, yet Jazz ends up
    // synced as well: a push takes along the rows still pending.
    fake.service().script("PUT", kSims + "/61", 200, "{}");
    Sim renamed = *storedSim(fresh);
    renamed.name = "Zong 2";
    EXPECT_TRUE(await(sims.updateSim(renamed)));
    EXPECT_EQ(storedSim(fresh)->serverId, 62) << "a SIM the server did not know is created";
    EXPECT_EQ(storedSim(known)->isSynced, 1);
    EXPECT_EQ(sims.sims().size(), 2);
    EXPECT_EQ(sims.sims().at(1).name, "Zong 2");

    // Two separate failures: an id that matches no row, and no id at all. Each has its own error
    // text.
    Sim missing = renamed;
    missing.id = 999;
    EXPECT_FALSE(await(sims.updateSim(missing)));
    EXPECT_EQ(sims.error(), "Failed to update SIM: Exception: SIM not found");
    missing.id.reset();
    EXPECT_FALSE(await(sims.updateSim(missing)));
    EXPECT_EQ(sims.error(), "Failed to update SIM: Exception: The SIM has no id");
}

TEST_F(MobileLoadProvidersTest, ADeleteCountsOnceTheLocalRowIsGone)
{
    const qint64 known = storeSim("Jazz", 61);
    const qint64 kept = storeSim("Zong");
    // The package belongs to the SIM that is deleted below, to show that it is not deleted along
    // with it.
    const qint64 package = storePackage("Monthly", 500, known);
    await(sims.loadSims());
    await(sims.loadPackages());
    fake.service().script("DELETE", kSims + "/61", 200, "{}");

    EXPECT_FALSE(await(sims.deleteSim(999)));
    EXPECT_EQ(sims.error(), "Failed to delete SIM: SIM not found");

    EXPECT_TRUE(await(sims.deleteSim(known)));
    EXPECT_EQ(sentTo("DELETE", kSims + "/61").size(), 1);
    EXPECT_FALSE(storedSim(known));
    ASSERT_EQ(sims.sims().size(), 1);
    EXPECT_EQ(sims.sims().first().id, kept);
    EXPECT_EQ(sims.packages().size(), 1) << "the SIM's packages stay";

    // The server cannot be reached: deleted here all the same.
    makeServerUnreachable();
    // The package has a server id, so the server would have to be told as well. That it cannot be
    // reached does not undo the local delete or turn the result into a failure.
    EXPECT_TRUE(await(sims.deletePackage(package)));
    EXPECT_TRUE(sims.packages().isEmpty()) << "even though the reload could not ask the server";
    // The count is used as a condition: zero rows reads as false.
    EXPECT_FALSE(await(LocalServiceModuleService::instance().getAllPackages()).size());
    reachServer();

    const qint64 account = storeAccount("Meezan", 100, 33);
    await(accounts.loadAccounts());
    // A refusal counts no more than a lost connection: the row goes, and the request is made once.
    fake.service().script("DELETE", kAccounts + "/33", 500, "{}");
    EXPECT_TRUE(await(accounts.deleteAccount(account)));
    EXPECT_TRUE(accounts.accounts().isEmpty());
    EXPECT_EQ(sentTo("DELETE", kAccounts + "/33").size(), 1);
    // The same call now fails because the row is gone. The local row decides the result, not the
    // server's answer.
    EXPECT_FALSE(await(accounts.deleteAccount(account)));
    EXPECT_EQ(accounts.error(), "Failed to delete account: Account not found");
}

TEST_F(MobileLoadProvidersTest, ASimsPackagesAreItsOwnAndTheGeneralOnesByPrice)
{
    const qint64 five = storeSim("Five");
    const qint64 seven = storeSim("Seven");
    // The packages are stored out of price order, so the lists below can only match if they are
    // sorted.
    storePackage("Big", 100, five);
    storePackage("General", 20, std::nullopt);
    storePackage("Other", 10, seven);
    storePackage("Small", 50, five);
    fake.service().script("POST", kPackages, 200, R"({"id":1})");
    await(sims.loadPackages());

    const auto names = [](const QList<SimPackage>& list) {
        QStringList out;
        for (const SimPackage& package : list)
            out << package.name;
        return out;
    };
    // SIM five gets 20, 50 and 100, SIM seven gets 10 and 20. The general package takes its place
    // by price among a SIM's own, and an unknown SIM gets it alone.
    EXPECT_EQ(names(sims.getPackagesForSim(five)), (QStringList{"General", "Small", "Big"}));
    EXPECT_EQ(names(sims.getPackagesForSim(seven)), (QStringList{"Other", "General"}));
    EXPECT_EQ(names(sims.getPackagesForSim(404)), (QStringList{"General"}));

    // A package added with a refused push is still added, pending.
    fake.service().script("POST", kPackages, 500, "{}");
    EXPECT_TRUE(await(sims.addPackage("Weekly", five, 99.6)));
    const QList<SimPackage> ofFive = sims.getPackagesForSim(five);
    ASSERT_EQ(ofFive.size(), 4);
    // At 99.6 the package falls between Small at 50 and Big at 100, which is index 2. The price is
    // kept as given and not rounded to 100.
    EXPECT_EQ(ofFive.at(2).name, "Weekly");
    EXPECT_EQ(ofFive.at(2).price, 99.6);
    EXPECT_EQ(ofFive.at(2).isSynced, 0);
    // The request names the SIM by its local id, written as text.
    EXPECT_EQ(sentTo("POST", kPackages).first().json().value("simId"), QString::number(five));
}

TEST_F(MobileLoadProvidersTest, AHandSetBalanceIsLoggedWithoutTheFullNumber)
{
    const qint64 id = storeAccount("Meezan", 80.4, 33);
    await(accounts.loadAccounts());
    fake.service().script("PUT", kAccounts + "/33", 200, "{}");
    const LogCapture log;

    DigitalAccount unchanged = accounts.accounts().first();
    // As with SIMs, the caller's copy may lack the server id: the stored 33 stays and the update
    // still reaches the server.
    unchanged.serverId.reset();
    unchanged.accountTitle = "Shop 2";
    EXPECT_TRUE(await(accounts.updateAccount(unchanged)));
    EXPECT_EQ(storedAccount(id)->balance, 80.4);
    EXPECT_EQ(storedAccount(id)->serverId, 33);
    EXPECT_EQ(storedAccount(id)->isSynced, 1);
    // Only the title changed, so no balance line may be logged.
    EXPECT_FALSE(log.contains("set by hand"));

    DigitalAccount adjusted = *storedAccount(id);
    adjusted.balance = 120;
    EXPECT_TRUE(await(accounts.updateAccount(adjusted)));
    EXPECT_EQ(storedAccount(id)->balance, 120);
    // The line has to name the account by its local id, both balances and the user who made the
    // change. The amounts keep a decimal part, so 120 is written as 120.0.
    const QString expected = QStringLiteral("Balance of account %1 set by hand from 80.4 to 120.0 by user %2")
                                 .arg(id)
                                 .arg(*users.currentUser()->id);
    EXPECT_TRUE(log.contains(expected)) << log.lines().join('\n').toStdString();
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains("03001234567")) << line.toStdString();
    EXPECT_EQ(DigitalAccount::maskedNumber("03001234567"), "*******4567");

    // A refused update still counts; the row waits for the next push.
    fake.service().script("PUT", kAccounts + "/33", 500, "{}");
    // The row was synced by the update before, so the 0 below comes from this refusal. The new
    // title is stored all the same, and the call reports success.
    adjusted.accountTitle = "Shop 3";
    EXPECT_TRUE(await(accounts.updateAccount(adjusted)));
    EXPECT_EQ(storedAccount(id)->isSynced, 0);
}

TEST_F(MobileLoadProvidersTest, TransfersOfUnsyncedOrGoneAccountsDoNotHoldUpTheOthers)
{
    // The two accounts that cannot be sent come first and the good one last, so a push that
    // stopped at the first obstacle would send nothing.
    const qint64 unsynced = storeAccount("Unsynced", 1000, std::nullopt);
    const qint64 gone = storeAccount("Gone", 1000, 51);
    const qint64 known = storeAccount("Known", 1000, 52);
    // Books a cash-out of 100 with a fee of 20, 120 in total, straight in the local store. Nothing
    // is sent until syncTransactions runs.
    const auto transfer = [](qint64 accountId) {
        DigitalTransaction made;
        made.accountId = accountId;
        made.type = QStringLiteral("Cash Out");
        made.amount = 100;
        made.fee = 20;
        made.totalAmount = 120;
        made.feePaymentMethod = QStringLiteral("Account");
        made.createdOn = QDateTime(QDate(2026, 2, 1), QTime(9, 0));
        EXPECT_TRUE(await(LocalDigitalBankingService::instance().processTransaction(made)));
    };
    transfer(unsynced);
    transfer(gone);
    transfer(known);
    // Deleted only after its transfer is booked, which leaves a transfer whose account can no
    // longer be looked up for its server id.
    await(LocalDigitalBankingService::instance().deleteAccount(gone));
    fake.service().script("POST", kTransfers, 200, R"({"success":true,"id":5})");

    await(DigitalBankingProvider::syncTransactions());

    ASSERT_EQ(sentTo("POST", kTransfers).size(), 1);
    // The transfer goes out under the account's server id 52, not its local id.
    EXPECT_EQ(sentTo("POST", kTransfers).first().json().value("accountId"), "52");
    // The transfers of the unsynced and the deleted account are still pending; they are passed
    // over, not dropped or marked as sent.
    EXPECT_EQ(await(LocalDigitalBankingService::instance().getUnsyncedTransactions()).size(), 2);
}

TEST_F(MobileLoadProvidersTest, ChangesNeedTheCashRegisterRightAndLoadsDoNot)
{
    const qint64 sim = storeSim("Jazz");
    const qint64 account = storeAccount("Meezan", 10, std::nullopt);
    const qint64 package = storePackage("Monthly", 500, sim);
    await(TokenStore::clear());

    struct Case
    {
        const char* name;
        std::optional<MobileLoadRights> rights; // none: the owner
    };
    const QList<Case> cases = {
        {"owner", std::nullopt},
        {"view only", MobileLoadRights{}},
        {"add", MobileLoadRights{true, false, false}},
        {"edit", MobileLoadRights{false, true, false}},
        {"delete", MobileLoadRights{false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rights)
            signInStaff(*c.rights);
        else
            signInOwner();
        // Each sign-in stores a token again, so it has to be cleared in every round to keep the
        // loads on the local store.
        await(TokenStore::clear());
        const bool canAdd = !c.rights || c.rights->add;
        const bool canEdit = !c.rights || c.rights->edit;
        const bool canDelete = !c.rights || c.rights->del;
        // Gives the error expected after a call: none if it was allowed, otherwise the text. An
        // allowed call must therefore also clear the error left by an earlier refusal.
        const auto refused = [](bool allowed, const char* text) {
            return allowed ? std::optional<QString>() : std::optional<QString>(QString::fromUtf8(text));
        };

        await(sims.loadSims());
        await(sims.loadPackages());
        await(accounts.loadAccounts());
        EXPECT_FALSE(sims.sims().isEmpty()) << "loads are open to everyone";
        EXPECT_FALSE(accounts.accounts().isEmpty());

        // The store is not cleared between rounds, so added rows pile up. That is why the checks
        // after the loads ask only whether the lists are filled and not how long they are.
        EXPECT_EQ(await(sims.addSim("New", std::nullopt, 1, 0, 1)), canAdd);
        EXPECT_EQ(sims.error(), refused(canAdd, "You don't have permission to add SIMs."));
        EXPECT_EQ(await(sims.addPackage("New", sim, 5)), canAdd);
        EXPECT_EQ(sims.error(), refused(canAdd, "You don't have permission to add packages."));
        EXPECT_EQ(await(accounts.addAccount("New", "T", "1", 0)), canAdd);
        EXPECT_EQ(accounts.error(), refused(canAdd, "You don't have permission to add accounts."));

        Sim edited = *storedSim(sim);
        // The name holds the case's name, so it differs from what earlier rounds stored. A refused
        // edit therefore cannot look stored by chance, and the comparison below works both ways.
        edited.name = QStringLiteral("Jazz %1").arg(c.name);
        EXPECT_EQ(await(sims.updateSim(edited)), canEdit);
        EXPECT_EQ(sims.error(), refused(canEdit, "You don't have permission to edit SIMs."));
        EXPECT_EQ(storedSim(sim)->name == edited.name, canEdit);
        DigitalAccount editedAccount = *storedAccount(account);
        editedAccount.accountTitle = QStringLiteral("Title %1").arg(c.name);
        EXPECT_EQ(await(accounts.updateAccount(editedAccount)), canEdit);
        EXPECT_EQ(accounts.error(), refused(canEdit, "You don't have permission to edit accounts."));

        // Deletes are tried here only where they must be refused, because later rounds need the
        // same three rows.
        if (!canDelete) {
            EXPECT_FALSE(await(sims.deleteSim(sim)));
            EXPECT_EQ(sims.error(), refused(false, "You don't have permission to delete SIMs."));
            EXPECT_FALSE(await(sims.deletePackage(package)));
            EXPECT_EQ(sims.error(), refused(false, "You don't have permission to delete packages."));
            EXPECT_FALSE(await(accounts.deleteAccount(account)));
            EXPECT_EQ(accounts.error(), refused(false, "You don't have permission to delete accounts."));
            EXPECT_TRUE(storedSim(sim));
            EXPECT_TRUE(storedAccount(account));
        }
    }
    // With every round done the rows may go. A user who holds only the delete right removes all
    // three, so deleting needs neither add nor edit.
    signInStaff(MobileLoadRights{false, false, true});
    await(TokenStore::clear());
    EXPECT_TRUE(await(sims.deletePackage(package)));
    EXPECT_TRUE(await(sims.deleteSim(sim)));
    EXPECT_TRUE(await(accounts.deleteAccount(account)));
    EXPECT_FALSE(storedSim(sim));
    EXPECT_FALSE(storedAccount(account));
}

TEST_F(MobileLoadProvidersTest, ATakeoverEmptiesTheLists)
{
    storeSim("Jazz");
    storePackage("Monthly", 500, std::nullopt);
    storeAccount("Meezan", 10, std::nullopt);
    // Without a token the SIM load stays on the local store, so the lists hold just the rows
    // stored above.
    await(TokenStore::clear());
    await(sims.loadSims());
    await(sims.loadPackages());
    await(accounts.loadAccounts());
    ASSERT_FALSE(sims.sims().isEmpty());
    ASSERT_FALSE(sims.packages().isEmpty());
    ASSERT_FALSE(accounts.accounts().isEmpty());
    // There is no SIM 404, so this leaves an error behind for the reset to clear.
    await(sims.deleteSim(404));
    ASSERT_TRUE(sims.error());

    // No await follows, so the lists and the error must be cleared by the time this call returns.
    SessionEvents::instance().announceTenantDataReset();

    EXPECT_TRUE(sims.sims().isEmpty());
    EXPECT_TRUE(sims.packages().isEmpty());
    EXPECT_TRUE(accounts.accounts().isEmpty());
    EXPECT_EQ(sims.error(), std::nullopt);
    EXPECT_FALSE(sims.isLoading());
    EXPECT_FALSE(accounts.isLoading());
}

} // namespace
