/*
 * Checks how Purchase and PurchaseItem convert to and from store rows, and how a purchase becomes
 * the JSON body for the server. Each test starts from a fully filled sample or an empty map,
 * changes at most one value per case, and compares the result of toMap, fromMap or toJson. Two
 * rules run through the cases: an absent value takes a default, while a present value of the wrong
 * kind throws. The row and the body differ on purpose, since the row leaves out the item lines and
 * the body leaves out local columns.
 */
#include "core/models/date_text.h"
#include "core/models/purchase.h"
#include "core/models/purchase_item.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// The figures agree with each other: 4 units at 12.5 give the totalCost of 50, which is also the
// subtotal of the sample purchase. The discount and tax members stay at their defaults.
PurchaseItem sampleItem()
{
    PurchaseItem item;
    item.id = 3;
    item.purchaseId = 9;
    item.productId = 42;
    item.productName = QStringLiteral("Green tea 250 g");
    item.quantity = 4;
    item.purchasePrice = 12.5;
    item.unitCost = 12.5;
    item.totalCost = 50;
    return item;
}

// The amounts add up: 50 subtotal + 5 tax - 2.5 discount + 10 shipping = 62.5, and 62.5 - 20 paid
// leaves 42.5 due. status, paymentStatus and status_ are not set, so tests using this sample also
// see their in-code defaults.
Purchase samplePurchase()
{
    Purchase purchase;
    purchase.id = 9;
    purchase.serverId = 300;
    purchase.supplierId = 7;
    purchase.supplierName = QStringLiteral("Acme Traders");
    // Built without a time zone, so it is local time and its text form ends without "Z".
    purchase.purchaseDate = QDateTime(QDate(2026, 3, 7), QTime(0, 0));
    purchase.reference = QStringLiteral("PUR-00000001");
    purchase.items = {sampleItem()};
    purchase.orderTax = 5;
    purchase.discount = 2.5;
    purchase.shipping = 10;
    purchase.description = QStringLiteral("first order");
    purchase.subtotal = 50;
    purchase.totalAmount = 62.5;
    purchase.paidAmount = 20;
    purchase.dueAmount = 42.5;
    purchase.createdOn = QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9, 120));
    purchase.isSynced = 1;
    return purchase;
}

// A column added to toMap must also be read by fromMap and change the count here, or this test
// fails.
TEST(PurchaseModelTest, RowRoundTripKeepsEveryColumn)
{
    const Purchase purchase = samplePurchase();
    const QVariantMap row = purchase.toMap();
    EXPECT_EQ(row.size(), 19);
    // The lines are not a column of the purchase row, so fromMap cannot restore them.
    EXPECT_FALSE(row.contains("items"));
    EXPECT_EQ(row.value("status_"), 1);
    EXPECT_EQ(row.value("purchaseDate").toString(), "2026-03-07T00:00:00.000");
    EXPECT_EQ(row.value("createdOn").toString(), "2026-03-07T14:05:09.120");

    Purchase expected = purchase;
    expected.items.clear(); // the store attaches the lines
    EXPECT_EQ(Purchase::fromMap(row), expected);
}

// The default depends on how the object is made: a constructed Purchase starts active, but fromMap
// gives false unless the row holds the number 1. A 2, a null or the text "1" all read as false.
TEST(PurchaseModelTest, MadeInCodeIsActiveButAMapWithoutTheFlagIsNot)
{
    EXPECT_TRUE(Purchase().status_);
    EXPECT_EQ(Purchase().toMap().value("status_"), 1);

    const std::vector<std::pair<const char*, QVariant>> flags = {
        {"missing", QVariant()}, {"1", qint64(1)}, {"0", qint64(0)}, {"2", qint64(2)}, {"text 1", QString("1")},
    };
    for (const auto& [label, value] : flags) {
        QVariantMap row = samplePurchase().toMap();
        row.insert("status_", value);
        // The expected result comes from the label, so exactly one case may be labelled "1";
        // relabelling a case changes what it expects.
        EXPECT_EQ(Purchase::fromMap(row).status_, QString(label) == "1") << label;
    }
}

// An empty map must read without throwing. The two dates default to the current time, which is why
// the clock is sampled before and after the read instead of comparing with a fixed value.
TEST(PurchaseModelTest, MissingValuesTakeTheirDefaults)
{
    const QDateTime before = dates::now();
    const Purchase read = Purchase::fromMap({});
    EXPECT_FALSE(read.id.has_value());
    EXPECT_FALSE(read.serverId.has_value());
    EXPECT_EQ(read.supplierId, 0);
    EXPECT_EQ(read.supplierName, "");
    // A null QString also compares equal to "", so the check above cannot tell them apart. This
    // one makes sure that real, empty text is stored.
    EXPECT_FALSE(read.supplierName.isNull());
    EXPECT_EQ(read.reference, "");
    EXPECT_EQ(read.status, "Pending");
    EXPECT_EQ(read.paymentStatus, "Unpaid");
    EXPECT_FALSE(read.description.has_value());
    for (double amount : {read.orderTax, read.discount, read.shipping, read.subtotal, read.totalAmount, read.paidAmount,
                          read.dueAmount})
        EXPECT_EQ(amount, 0);
    // False here, although Purchase() on its own has true: fromMap does not keep the in-code
    // default for a missing flag.
    EXPECT_FALSE(read.status_);
    EXPECT_EQ(read.isSynced, 0);
    EXPECT_TRUE(read.items.isEmpty());
    EXPECT_GE(read.purchaseDate, before);
    EXPECT_GE(read.createdOn, before);
    EXPECT_LE(read.createdOn, dates::now());
}

// Each case overwrites one column of a valid row, so only that value can cause the throw. Text
// holding digits is not converted, and 3.5 is refused as an id. A date must be text in a form the
// reader knows: "07/03/2026" and the number 20260307 both fail.
TEST(PurchaseModelTest, ValuesOfTheWrongKindAreRefused)
{
    const std::vector<std::pair<const char*, QVariant>> refused = {
        {"id", QString("9")},
        {"serverId", 3.5},
        {"supplierId", QString("7")},
        {"supplierName", qint64(5)},
        {"totalAmount", QString("62.5")},
        {"orderTax", QString("5")},
        {"dueAmount", true},
        {"description", qint64(1)},
        {"purchaseDate", QString("07/03/2026")},
        {"createdOn", QString("not a date")},
        {"createdOn", qint64(20260307)},
        {"isSynced", QString("1")},
    };
    for (const auto& [key, value] : refused) {
        QVariantMap row = samplePurchase().toMap();
        row.insert(key, value);
        EXPECT_THROW(Purchase::fromMap(row), std::exception) << key << " = " << value.toString().toStdString();
    }
}

// Amounts accept an integer as well as a real, so a stored 80 reads as 80.0; text such as "62.5"
// is still refused.
TEST(PurchaseModelTest, WholeNumbersAreAcceptedAsAmounts)
{
    QVariantMap row = samplePurchase().toMap();
    row.insert("totalAmount", qint64(80));
    EXPECT_DOUBLE_EQ(Purchase::fromMap(row).totalAmount, 80.0);
}

// The body has 14 keys: the 19 row columns without id, serverId, supplierName, createdOn, isSynced
// and status_, plus items. Both lists are sorted first, so only the set of keys matters.
TEST(PurchaseModelTest, ServerBodyCarriesTheLinesAndNoLocalFields)
{
    const QJsonObject body = samplePurchase().toJson();
    QStringList keys = body.keys();
    keys.sort();
    QStringList expected = {"supplierId",  "purchaseDate", "reference",     "orderTax",    "discount",
                            "shipping",    "status",       "paymentStatus", "description", "subtotal",
                            "totalAmount", "paidAmount",   "dueAmount",     "items"};
    expected.sort();
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(body.value("supplierId").toInteger(), 7);
    EXPECT_EQ(body.value("purchaseDate").toString(), "2026-03-07T00:00:00.000");
    EXPECT_EQ(body.value("description").toString(), "first order");

    const QJsonArray lines = body.value("items").toArray();
    // Stops the test here if the line is missing, since the checks below all read element 0.
    ASSERT_EQ(lines.size(), 1);
    QStringList lineKeys = lines.at(0).toObject().keys();
    lineKeys.sort();
    // A line in the body has no id, purchaseId or productName; it refers to its product by
    // productId alone.
    EXPECT_EQ(lineKeys, QStringList({"discount", "productId", "purchasePrice", "quantity", "taxAmount", "taxPercentage",
                                     "totalCost", "unitCost"}));
    EXPECT_EQ(lines.at(0).toObject().value("quantity").toInteger(), 4);

    Purchase withoutNote = samplePurchase();
    withoutNote.description.reset();
    // An absent key would read as undefined, for which isNull() is false. The check therefore
    // proves that the key is sent with an explicit null.
    EXPECT_TRUE(withoutNote.toJson().value("description").isNull());
}

// The item row has 11 columns and no sync columns, so an item carries no server id or sync state
// of its own. An empty map gives empty optionals for both ids, and zeros and empty text for the
// rest.
TEST(PurchaseItemModelTest, RowRoundTripAndDefaults)
{
    const QVariantMap row = sampleItem().toMap();
    EXPECT_EQ(row.size(), 11);
    EXPECT_FALSE(row.contains("serverId"));
    EXPECT_FALSE(row.contains("isSynced"));
    EXPECT_EQ(PurchaseItem::fromMap(row), sampleItem());

    const PurchaseItem empty = PurchaseItem::fromMap({});
    EXPECT_FALSE(empty.id.has_value());
    EXPECT_FALSE(empty.purchaseId.has_value());
    EXPECT_EQ(empty.productId, 0);
    EXPECT_EQ(empty.quantity, 0);
    EXPECT_EQ(empty.productName, "");
    EXPECT_EQ(empty.totalCost, 0);

    // An unnamed line still writes text, never NULL, into the NOT NULL column.
    EXPECT_FALSE(PurchaseItem().toMap().value("productName").isNull());
}

TEST(PurchaseItemModelTest, ValuesOfTheWrongKindAreRefused)
{
    // Whole-number columns refuse a real even when it has no fraction, as 4.0 for productId shows.
    const std::vector<std::pair<const char*, QVariant>> refused = {
        {"purchaseId", QString("9")}, {"productId", 4.0},         {"quantity", QString("4")},
        {"unitCost", QString("1.5")}, {"productName", qint64(3)},
    };
    for (const auto& [key, value] : refused) {
        QVariantMap row = sampleItem().toMap();
        row.insert(key, value);
        EXPECT_THROW(PurchaseItem::fromMap(row), std::exception) << key;
    }
}

} // namespace
