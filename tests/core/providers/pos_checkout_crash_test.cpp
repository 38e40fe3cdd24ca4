#include "core/models/order.h"
#include "core/platform/app_paths.h"
#include "core/providers/pos_provider.h"
#include "core/services/database/database_service.h"
#include "support/await.h"
#include "support/checkout_shop.h"
#include "support/fake_secret_store.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

// A checkout killed at any moment, by the operating system's hardest stop, leaves whole sales only:
// a child copy of this test binary sells from a shop file of the parent's and is killed with
// SIGKILL from inside SQLite after k steps of one checkout, for k across the whole checkout, and at
// random moments of a loop of checkouts. After each kill the parent opens the file and checks it.
namespace {

using namespace checkout_shop;

const char* const kChildHome = "VARNEK_CHECKOUT_CHILD_HOME";
// "count": one checkout, then the number of SQLite steps it took; "kill:<k>": one checkout,
// killed at step k; "loop": checkouts until killed.
const char* const kChildMode = "VARNEK_CHECKOUT_CHILD_MODE";

// Touched only on the database worker, once the handler is installed.
qint64 stepsTaken = 0;
qint64 killAtStep = 0;

int onProgress(void*)
{
    ++stepsTaken;
    if (killAtStep > 0 && stepsTaken >= killAtStep)
        ::kill(::getpid(), SIGKILL);
    return 0;
}

void countSteps(qint64 killAt)
{
    killAtStep = killAt;
    const DbHandle db = await(DatabaseService::instance().database());
    await(db->run([](QSqlDatabase& connection) {
        QVariant handle = connection.driver()->handle();
        sqlite3* sqlite = *static_cast<sqlite3**>(handle.data());
        sqlite3_progress_handler(sqlite, 1, &onProgress, nullptr);
    }));
}

void say(const char* line)
{
    std::fputs(line, stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

// One sale of a tea, a load of 10 and a cash-out of 30 whose fee of 10 is paid in cash.
bool sellOnce(PosProvider& pos, const Shop& shop)
{
    for (const Product& p : pos.allProducts()) {
        if (p.id == shop.tea)
            pos.addToCart(p);
    }
    pos.addServiceToCart(QStringLiteral("Easy Load"), QString(), 10, shop.sim);
    pos.addServiceToCart(QStringLiteral("Digital Transfer"), QString(), 30, std::nullopt, std::nullopt, shop.account,
                         QStringLiteral("Cash Out"), 10.0, QStringLiteral("Cash"), QStringLiteral("Cash"));
    return await(pos.placeOrder(kCashier)).has_value();
}

// The rows the parent seeded come first in their tables.
const Shop kSeeded{1, 2, 1, 1};

TEST(PosCheckoutCrashChild, SellsFromTheParentsShop)
{
    const QByteArray home = qgetenv(kChildHome);
    if (home.isEmpty())
        GTEST_SKIP() << "runs only as the child of the crash test";
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    FakeSecretStore secrets; // no token: nothing is posted
    PosProvider pos;
    await(pos.loadProducts());
    const QByteArray mode = qgetenv(kChildMode);
    if (mode == "loop") {
        say("selling");
        while (sellOnce(pos, kSeeded)) {
        }
        FAIL() << pos.error().value_or(QString()).toStdString();
    }
    countSteps(mode.startsWith("kill:") ? mode.mid(5).toLongLong() : 0);
    ASSERT_TRUE(sellOnce(pos, kSeeded)) << pos.error().value_or(QString()).toStdString();
    say(QStringLiteral("steps %1").arg(stepsTaken).toUtf8().constData());
}

class PosCheckoutCrashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Amounts amounts;
        amounts.teaStock = 100000;
        amounts.simBalance = 1000000;
        amounts.accountBalance = 1000000;
        shop = seed(amounts);
        ASSERT_EQ(shop.tea, kSeeded.tea);
        ASSERT_EQ(shop.sim, kSeeded.sim);
        ASSERT_EQ(shop.account, kSeeded.account);
        start = written(shop);
        await(DatabaseService::instance().closeDatabase());
    }

    QProcess* startChild(const QByteArray& mode)
    {
        auto* child = new QProcess;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildHome), TestEnvironment::homeDir());
        environment.insert(QString::fromLatin1(kChildMode), QString::fromLatin1(mode));
        child->setProcessEnvironment(environment);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=PosCheckoutCrashChild.SellsFromTheParentsShop")});
        EXPECT_TRUE(child->waitForStarted(30000));
        return child;
    }

    // Runs a child to its end (or its kill); what it printed.
    QByteArray runChild(const QByteArray& mode)
    {
        std::unique_ptr<QProcess> child(startChild(mode));
        child->waitForFinished(120000);
        return child->readAllStandardOutput();
    }

    // The file holds whole sales only: each stored order with its stock, load, transfer and sales
    // lines, and none of these without its order.
    void expectWholeSales(const std::string& after)
    {
        EXPECT_EQ(valueOf(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok")) << after;
        const Written now = written(shop);
        const qint64 sold = now.orders - start.orders;
        Written expected = start;
        expected.orders += sold;
        expected.orderLines += 3 * sold;
        expected.productSales = now.orders > 0 ? 3 : 0;
        expected.loads += sold;
        expected.transfers += sold;
        expected.teaStock -= sold;
        expected.simCents -= 1000 * sold;
        expected.accountCents -= 2000 * sold;
        EXPECT_EQ(now, expected) << after;
        await(DatabaseService::instance().closeDatabase());
    }

    Shop shop;
    Written start;
};

TEST_F(PosCheckoutCrashTest, AKilledCheckoutLeavesWholeSalesOnly)
{
    const QByteArray counted = runChild("count");
    ASSERT_TRUE(counted.contains("steps ")) << counted.toStdString();
    const QByteArray tail = counted.mid(counted.indexOf("steps ") + 6);
    const qint64 steps = tail.left(tail.indexOf('\n')).toLongLong();
    ASSERT_GT(steps, 0);
    expectWholeSales("the counted checkout");
    EXPECT_EQ(written(shop).orders, 1);
    await(DatabaseService::instance().closeDatabase());

    // Every step would take a child each; a spread of forty covers the checks, each write and the
    // commit, with the first steps and the last one always among them.
    QList<qint64> killPoints = {1, 2, 3, steps - 1, steps};
    for (int i = 1; i < 40; ++i)
        killPoints << steps * i / 40;
    for (const qint64 k : std::as_const(killPoints)) {
        runChild("kill:" + QByteArray::number(k));
        expectWholeSales("killed at step " + std::to_string(k) + " of " + std::to_string(steps));
    }

    // And at moments no step count names: during a loop of checkouts.
    QRandomGenerator random(15);
    for (int round = 0; round < 6; ++round) {
        std::unique_ptr<QProcess> child(startChild("loop"));
        QByteArray said;
        while (!said.contains("selling") && child->state() == QProcess::Running) {
            child->waitForReadyRead(1000);
            said += child->readAllStandardOutput();
        }
        ASSERT_TRUE(said.contains("selling")) << said.toStdString();
        QThread::msleep(random.bounded(10, 120));
        child->kill();
        child->waitForFinished(30000);
        expectWholeSales("killed in round " + std::to_string(round));
    }
}

} // namespace
