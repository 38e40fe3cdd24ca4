/*
 * Runs the sales history list against a real order store: orders are added through the service,
 * the model loads them, and its rows, count and total are compared with what was stored. A load
 * covers both a loading and an indexing state, and cards are read a page at a time, so tests wait
 * for the load before searching and for a page before reading its cards. Expected lists run from
 * the newest order to the oldest.
 */
#include "core/providers/order_history_model.h"

#include "core/services/order_service.h"
#include "support/await.h"
#include "support/dashboard_records.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace dashboard_records;

// The sales history's list over a real database.
class OrderHistoryModelTest : public ::testing::Test
{
protected:
    // The service must be ready before a test adds orders. Tests also rely on starting with no
    // orders, as they compare whole lists and totals.
    void SetUp() override { await(OrderService::instance().init()); }

    // Splits the total evenly over the lines, each with quantity 1: a total of 30 over 3 lines
    // gives three items at 10. Returns the new order's id, and an empty customer stores an order
    // without a name.
    static qint64 addOrder(const QString& number, std::optional<QString> customer, const QDateTime& createdOn,
                           double total, int lines = 1)
    {
        QList<OrderLine> items;
        for (int i = 0; i < lines; ++i)
            items << line(QStringLiteral("Item %1").arg(i), total / lines, 1);
        return await(OrderService::instance().addOrder(
            order(number, createdOn, total, items, QStringLiteral("completed"), std::move(customer))));
    }

    // Every row's order number, reading each page as the view would, joined by commas.
    QString listedNumbers()
    {
        QStringList numbers;
        for (int row = 0; row < model.rowCount(); ++row) {
            // The page has to arrive before its card is asked for. A card that is still null
            // becomes "<missing>", so the comparison fails readably instead of dereferencing null.
            await(model.fetchPageOf(row));
            const OrderHistoryModel::Card* card = model.card(row);
            numbers << (card ? card->orderNumber : QStringLiteral("<missing>"));
        }
        return numbers.join(u',');
    }

    OrderHistoryModel model;
};

} // namespace

TEST_F(OrderHistoryModelTest, SearchesNumbersAndCustomersIgnoringCaseForEveryLetter)
{
    addOrder(QStringLiteral("ORD-100"), QStringLiteral("Ayesha Khan"), at(2026, 3, 1, 9), 100);
    addOrder(QStringLiteral("ord-200"), std::nullopt, at(2026, 3, 2, 9), 20.5);
    addOrder(QStringLiteral("ORD-300"), QStringLiteral("Walk in Customer"), at(2026, 3, 3, 9), 3);
    addOrder(QStringLiteral("X-1"), QStringLiteral("ÇAĞLA Öztürk"), at(2026, 3, 4, 9), 40);
    addOrder(QStringLiteral("X-2"), QStringLiteral("Bilal Ahmed"), at(2026, 3, 5, 9), 50);
    addOrder(QStringLiteral("X-3"), QStringLiteral("ΣΟΦΙΑ"), at(2026, 3, 6, 9), 60);
    await(model.load());
    ASSERT_FALSE(model.isIndexing());

    struct Case
    {
        QString search;
        QStringList numbers;
        double total;
    };
    // Blank text lists everything, but a leading space beside letters counts: " ahmed" is found
    // inside "Bilal Ahmed", while " bilal" finds nothing because that name starts the text. The
    // total follows the matches, so "ord" gives 100 + 20.5 + 3 = 123.5.
    const QList<Case> cases = {
        {QString(), {"X-3", "X-2", "X-1", "ORD-300", "ord-200", "ORD-100"}, 273.5},
        {QStringLiteral("   "), {"X-3", "X-2", "X-1", "ORD-300", "ord-200", "ORD-100"}, 273.5},
        {QStringLiteral("ord"), {"ORD-300", "ord-200", "ORD-100"}, 123.5},
        {QStringLiteral("oRD-2"), {"ord-200"}, 20.5},
        {QStringLiteral("walk in"), {"ORD-300"}, 3},
        {QStringLiteral(" ahmed"), {"X-2"}, 50},
        {QStringLiteral(" bilal"), {}, 0},
        {QStringLiteral("çağla ö"), {"X-1"}, 40},
        {QStringLiteral("ÖZTÜRK"), {"X-1"}, 40},
        {QStringLiteral("σοφ"), {"X-3"}, 60},
        {QStringLiteral("zzz"), {}, 0},
    };
    QSignalSpy figures(&model, &OrderHistoryModel::figuresChanged);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        model.setSearch(c.search);
        EXPECT_EQ(listedNumbers(), c.numbers.join(u','));
        EXPECT_EQ(model.listedCount(), c.numbers.size());
        EXPECT_DOUBLE_EQ(model.listedTotal(), c.total);
    }
    // Eleven searches give ten notices, as the first one is empty and no search had been set
    // before it.
    EXPECT_EQ(figures.count(), cases.size() - 1);
}

TEST_F(OrderHistoryModelTest, TypingOnNarrowsToTheSameOrdersAsAFreshSearch)
{
    const QStringList customers = {"Ali Raza", "Alia Bhatt", "Aliyah", "Zainab Ali", "Malik"};
    // Totals run from 1 to 40, all different, so picking a wrong order tends to show in the sum
    // even when the count agrees.
    for (int i = 0; i < 40; ++i)
        addOrder(QStringLiteral("ORD%1").arg(1000 + i), customers.at(i % customers.size()), at(2026, 3, 1 + i % 20, 9),
                 i + 1);
    await(model.load());
    OrderHistoryModel fresh;
    await(fresh.load());

    // The sequence lengthens the text, shortens it from "aliy" to "ali", then jumps to unrelated
    // text, so results kept from the previous search cannot simply be narrowed each time. As an
    // example, "ord101" matches ORD1010 to ORD1019, ten orders whose totals 11 to 20 add up to
    // 155.
    for (const QString typed : {"a", "al", "ali", "aliy", "ali", "l", "ord10", "ord101"}) {
        SCOPED_TRACE(typed.toStdString());
        model.setSearch(typed);
        // Clearing first keeps this model from building on its previous typed search, which makes
        // it the reference.
        fresh.setSearch(QString());
        fresh.setSearch(typed);
        EXPECT_EQ(model.listedCount(), fresh.listedCount());
        EXPECT_DOUBLE_EQ(model.listedTotal(), fresh.listedTotal());
    }
}

TEST_F(OrderHistoryModelTest, PagesFollowTheStoredOrderAcrossEqualTimes)
{
    // Three orders share each moment, so page boundaries fall among equal times.
    QList<qint64> ids;
    // Seven orders beyond three full pages make the list run on to a further page. The hour
    // advances once per three orders, so i = 0, 1 and 2 share a time and i = 3 starts the next.
    for (int i = 0; i < 3 * OrderHistoryModel::pageSize + 7; ++i)
        ids << addOrder(QStringLiteral("ORD%1").arg(5000 + i), QStringLiteral("C%1").arg(i % 9),
                        at(2026, 2, 1).addSecs(3600 * (i / 3)), 1 + i % 4, 1 + i % 3);
    await(model.load());

    // The service's own order is the reference, so the model must break ties between equal times
    // the same way or rows would be repeated, lost or swapped at page borders.
    const QList<Order> stored = await(OrderService::instance().getAllOrders());
    QStringList expected;
    for (const Order& order : stored)
        expected << order.orderNumber;
    ASSERT_EQ(model.rowCount(), stored.size());
    EXPECT_EQ(listedNumbers(), expected.join(u','));
    const OrderHistoryModel::Card* last = model.card(model.rowCount() - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->id, stored.constLast().id.value());
    EXPECT_EQ(last->lineCount, int(stored.constLast().items.size()));

    model.setSearch(QStringLiteral("c4"));
    QStringList matching;
    for (const Order& order : stored) {
        // Comparing the whole name is enough here: customers are C0 to C8 and no order number
        // contains "c4".
        if (order.customerName == QStringLiteral("C4"))
            matching << order.orderNumber;
    }
    EXPECT_EQ(listedNumbers(), matching.join(u','));
}

TEST_F(OrderHistoryModelTest, AnEmptyStoreListsNothingAndSumsZero)
{
    QSignalSpy states(&model, &OrderHistoryModel::stateChanged);
    await(model.load());
    // A minimum, not an exact count, so extra state notices during a load are accepted.
    EXPECT_GE(states.count(), 2);
    EXPECT_FALSE(model.isLoading());
    EXPECT_FALSE(model.isIndexing());
    EXPECT_TRUE(model.error().isEmpty());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.listedCount(), 0);
    EXPECT_EQ(model.listedTotal(), 0);
}

TEST_F(OrderHistoryModelTest, ReadsAWholeOrderForItsReceipt)
{
    const qint64 id = addOrder(QStringLiteral("ORD-R"), QStringLiteral("Sana"), at(2026, 3, 1, 9), 30, 3);
    const std::optional<Order> order = await(OrderHistoryModel::readOrder(id));
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ(order->orderNumber, QStringLiteral("ORD-R"));
    EXPECT_EQ(order->items.size(), 3);
    // With a single order stored, this id belongs to none, and the read must give an empty result
    // rather than fail.
    EXPECT_EQ(await(OrderHistoryModel::readOrder(id + 100)), std::nullopt);
}

TEST_F(OrderHistoryModelTest, ALoadStartedSoonShowsLoadingAtOnceAndReadsWhenTheEventLoopRuns)
{
    addOrder(QStringLiteral("ORD-1"), QStringLiteral("Sana"), at(2026, 3, 1, 9), 10);
    addOrder(QStringLiteral("ORD-2"), std::nullopt, at(2026, 3, 2, 9), 5);
    await(model.load());
    ASSERT_EQ(model.rowCount(), 2);

    addOrder(QStringLiteral("ORD-3"), std::nullopt, at(2026, 3, 3, 9), 1);
    model.loadSoon();
    // Checked before the event loop runs again, so these states must be set inside loadSoon()
    // itself.
    EXPECT_TRUE(model.isLoading());
    EXPECT_TRUE(model.isIndexing());
    EXPECT_EQ(model.rowCount(), 0) << "the old rows went with the start of the load";
    model.loadSoon(); // a second one before the first started: only the latest reads
    // Waits for both flags, because the search figures need the index as well as the loaded rows.
    // The wait also runs the event loop that the scheduled load depends on.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !model.isLoading() && !model.isIndexing(); }, 30000));
    EXPECT_EQ(model.error(), QString());
    EXPECT_EQ(model.listedCount(), 3);
    EXPECT_EQ(listedNumbers(), QStringLiteral("ORD-3,ORD-2,ORD-1"));

    // Gone before its reads started: nothing is left waiting for it.
    auto closed = std::make_unique<OrderHistoryModel>();
    closed->loadSoon();
    closed.reset();
    // Gives a leftover scheduled load the chance to run against the destroyed model, which must
    // not happen.
    QCoreApplication::processEvents();
}
