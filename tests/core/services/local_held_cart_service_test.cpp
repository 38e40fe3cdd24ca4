/*
 * Checks that a cart put on hold survives storage and can be resumed from it. cartJson() builds
 * the cart text from heldProduct(), sampleCart() wraps it with the totals kept beside it, and the
 * tests insert that and read rows back as variant maps. The service hands the cart back as text,
 * so the round-trip test parses the JSON itself and rebuilds the products with Product::fromMap().
 * Other tests cover the order of the list, removal, the sync count and errors, and the counts rely
 * on each test starting with no held carts.
 */
#include "core/models/date_text.h"
#include "core/models/product.h"
#include "core/services/database/database_service.h"
#include "core/services/local_held_cart_service.h"
#include "support/await.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

Product heldProduct()
{
    Product product;
    product.id = 5;
    product.serverId = 50;
    product.name = QStringLiteral("Green tea");
    product.sku = QStringLiteral("TEA-1");
    product.category = QStringLiteral("Drinks");
    product.purchasePrice = 80;
    product.salePrice = 120.5;
    product.quantity = 9;
    product.quantityAlert = 2;
    product.createdOn = QDateTime(QDate(2026, 2, 3), QTime(10, 15, 30, 250));
    product.isSynced = 1;
    return product;
}

// The cart as the point of sale writes it: one product line and one transfer line.
QString cartJson()
{
    // The unused fields are written as JSON nulls rather than left out, so both lines carry the
    // same keys. The transfer line below is a copy in which insert() replaces the values of
    // existing keys; it keeps quantity 2 and lineDiscount 5.5.
    QJsonObject productLine{
        {"product", QJsonObject::fromVariantMap(heldProduct().toMap())},
        {"quantity", 2},
        {"customPrice", QJsonValue()},
        {"lineDiscount", 5.5},
        {"simId", QJsonValue()},
        {"packageId", QJsonValue()},
        {"accountId", QJsonValue()},
        {"digitalTxType", QJsonValue()},
        {"fee", QJsonValue()},
        {"paymentMode", QJsonValue()},
        {"feePaymentMethod", QJsonValue()},
    };
    Product service = heldProduct();
    // A service has no stock row behind it here, so its product is written without an id, and the
    // round-trip test expects it to come back without one.
    service.id.reset();
    service.productType = QStringLiteral("service");
    QJsonObject transferLine = productLine;
    transferLine.insert("product", QJsonObject::fromVariantMap(service.toMap()));
    transferLine.insert("accountId", 3);
    transferLine.insert("digitalTxType", "Cash Out");
    transferLine.insert("fee", 20);
    const QJsonObject cart{
        {"items", QJsonArray{productLine, transferLine}},
        {"customer", QJsonValue()},
        {"discount", 10},
        {"shipping", 0},
        {"paymentMethod", "Card"},
    };
    return QString::fromUtf8(QJsonDocument(cart).toJson(QJsonDocument::Compact));
}

// itemCount matches the two lines of cartJson(), but total is a figure of its own, not worked out
// from their prices. Without a label the field stays unset, which the walk-in test needs in order
// to see a null.
LocalHeldCartService::NewCart sampleCart(const QString& label = {})
{
    LocalHeldCartService::NewCart cart;
    cart.cartJson = cartJson();
    cart.itemCount = 2;
    cart.total = 450;
    if (!label.isEmpty())
        cart.label = label;
    return cart;
}

QList<qint64> ids(const QList<QVariantMap>& rows)
{
    QList<qint64> list;
    for (const QVariantMap& row : rows)
        list << row.value("id").toLongLong();
    return list;
}

// None of these tests runs init() anywhere: the store asks for the connection on every call.
LocalHeldCartService& store()
{
    return LocalHeldCartService::instance();
}

TEST(LocalHeldCartServiceTest, RoundTripsACartAndItsProducts)
{
    LocalHeldCartService::NewCart cart = sampleCart("  Table 5  ");
    cart.customerId = 12;
    cart.customerName = QStringLiteral("Ana ");
    const QDateTime before = dates::now();
    const qint64 id = await(store().insert(cart));

    const std::optional<QVariantMap> row = await(store().getById(id));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value("label").toString(), "  Table 5  "); // stored as given
    EXPECT_EQ(row->value("customerId").toLongLong(), 12);
    EXPECT_EQ(row->value("customerName").toString(), "Ana ");
    EXPECT_DOUBLE_EQ(row->value("total").toDouble(), 450);
    EXPECT_EQ(row->value("itemCount").toLongLong(), 2);
    const auto createdOn = dates::parseIso(row->value("createdOn").toString());
    ASSERT_TRUE(createdOn.has_value());
    // NewCart is given no creation time, so insert() supplies it. The check allows one millisecond
    // of slack against the clock read before the call.
    EXPECT_GE(*createdOn, before.addMSecs(-1));

    const QJsonObject held = QJsonDocument::fromJson(row->value("cartJson").toString().toUtf8()).object();
    EXPECT_EQ(held.value("paymentMethod").toString(), "Card");
    const QJsonArray items = held.value("items").toArray();
    ASSERT_EQ(items.size(), 2);
    const Product resumed = Product::fromMap(items.at(0).toObject().value("product").toObject().toVariantMap());
    // heldProduct() leaves these three fields alone, but the trip through the map fills them in.
    // The margin is the sale price less the purchase price: 120.5 - 80 = 40.5.
    Product expected = heldProduct();
    expected.description = QString(""); // written as empty text, read back as such
    expected.discountValue = 0;
    expected.margin = 40.5;
    EXPECT_EQ(resumed, expected);
    const QJsonObject transfer = items.at(1).toObject();
    EXPECT_EQ(transfer.value("accountId").toInteger(), 3);
    EXPECT_EQ(transfer.value("digitalTxType").toString(), "Cash Out");
    EXPECT_EQ(Product::fromMap(transfer.value("product").toObject().toVariantMap()).productType, "service");
    EXPECT_EQ(Product::fromMap(transfer.value("product").toObject().toVariantMap()).id, std::nullopt);
}

TEST(LocalHeldCartServiceTest, AWalkInCartStoresNullsForTheMissingFields)
{
    const qint64 id = await(store().insert(sampleCart()));
    const QVariantMap row = *await(store().getById(id));
    for (const char* column : {"label", "customerId", "customerName"})
        EXPECT_TRUE(row.value(column).isNull()) << column;
}

TEST(LocalHeldCartServiceTest, ListsNewestFirstCountsAndForgetsResumedCarts)
{
    EXPECT_EQ(await(store().count()), 0);
    EXPECT_TRUE(await(store().getAll()).isEmpty());
    const qint64 first = await(store().insert(sampleCart("first")));
    const qint64 second = await(store().insert(sampleCart("second")));
    const qint64 third = await(store().insert(sampleCart("third")));
    // The three inserts can fall within the same millisecond, so newest first has to hold even
    // when creation times are equal.
    EXPECT_EQ(ids(await(store().getAll())), QList<qint64>({third, second, first}));
    EXPECT_EQ(await(store().count()), 3);

    // Resuming reads the row, then deletes it.
    ASSERT_TRUE(await(store().getById(second)).has_value());
    await(store().remove(second));
    EXPECT_EQ(await(store().getById(second)), std::nullopt);
    // Removing an id that is already gone must pass quietly and leave the other two carts alone.
    await(store().remove(second));
    EXPECT_EQ(ids(await(store().getAll())), QList<qint64>({third, first}));
    EXPECT_EQ(await(store().count()), 2);

    // A cart held again gets a new id, never a reused one.
    const qint64 again = await(store().insert(sampleCart("second")));
    // If the first three ids were 1, 2 and 3, the new cart must get more than 3 and not fill the
    // gap left by 2.
    EXPECT_GT(again, third);
}

TEST(LocalHeldCartServiceTest, HeldCartsNeverWaitForTheServer)
{
    await(store().insert(sampleCart("kept")));
    // The pending count covers rows waiting to be synced, and a held cart must not add to it.
    EXPECT_EQ(await(DatabaseService::instance().pendingSyncCount()), 0);
}

TEST(LocalHeldCartServiceTest, FailuresReachTheCallerUnwrapped)
{
    DbHandle db = await(DatabaseService::instance().database());
    // Dropping the table forces a real database error inside the calls that follow.
    await(db->run([](QSqlDatabase& c) { sql::exec(c, QStringLiteral("DROP TABLE held_carts")); }));
    try {
        await(store().insert(sampleCart()));
        FAIL() << "stored into a dropped table";
    } catch (const std::exception& error) {
        // The text has to begin with the database's own words, with no "... failed: " prefix in
        // front as the employee service adds.
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("no such table")) << error.what();
    }
    EXPECT_THROW(await(store().count()), sql::SqlError);
}

} // namespace
