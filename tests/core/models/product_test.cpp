/*
 * Checks how a product is read from a map, written to one, and carried through JSON text. Most
 * tests take the map of one sample product, replace some entries and read it again. Prices,
 * quantities and flags accept text and fall back to 0 when unusable, whereas ids, names and other
 * strict texts throw. Writing fills in some unset values, so a product with gaps does not come
 * back quite the same.
 */
#include "core/models/date_text.h"
#include "core/models/product.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace {

Product sampleProduct()
{
    Product product;
    product.id = 4;
    product.serverId = 40;
    product.name = QStringLiteral("Green tea");
    product.sku = QStringLiteral("TEA-001");
    product.category = QStringLiteral("Drinks");
    product.brand = QStringLiteral("Leaf");
    product.purchasePrice = 80;
    product.salePrice = 120.5;
    // Deliberately unequal to 120.5 - 80 = 40.5, so a stored margin can be told apart from one
    // worked out from the prices.
    product.margin = 30;
    product.unit = QStringLiteral("box");
    product.quantity = 12;
    product.createdBy = QStringLiteral("owner");
    product.description = QStringLiteral("Loose leaf");
    product.discountValue = 5;
    product.quantityAlert = 3;
    product.status = 1;
    product.imagePath = QStringLiteral("pictures/tea.jpg");
    product.createdOn = QDateTime(QDate(2026, 2, 3), QTime(10, 15, 30, 250));
    product.isSynced = 1;
    return product;
}

// Holds the entries to replace in the sample map and a function that looks at the product read
// from it. A function is used because the cases look at different fields, some at several.
struct ReadCase
{
    const char* label;
    QVariantMap changes;
    std::function<void(const Product&)> check;
};

TEST(ProductModelTest, ReadingRules)
{
    // The sale price gives way to the price entry when it is missing or 0, so 0 with a price of
    // 120 reads as 120, while 95 is kept. For margin and discount a missing value stays unset, but
    // a margin of "n/a" becomes 0. Quantity takes the text "12", yet the real 5.0 reads as 0
    // because it is not cut to an integer.
    const std::vector<ReadCase> cases = {
        {"sale price 0 falls back to price",
         {{"salePrice", 0.0}, {"price", 120.0}},
         [](const Product& p) { EXPECT_DOUBLE_EQ(p.salePrice, 120); }},
        {"missing sale price falls back to a price given as text",
         {{"salePrice", QVariant()}, {"price", QString("80")}},
         [](const Product& p) { EXPECT_DOUBLE_EQ(p.salePrice, 80); }},
        {"a sale price is kept over price",
         {{"salePrice", 95.0}, {"price", 120.0}},
         [](const Product& p) { EXPECT_DOUBLE_EQ(p.salePrice, 95); }},
        {"sale price as text",
         {{"salePrice", QString("95.5")}},
         [](const Product& p) { EXPECT_DOUBLE_EQ(p.salePrice, 95.5); }},
        {"purchase price as unreadable text",
         {{"purchasePrice", QString("cheap")}},
         [](const Product& p) { EXPECT_DOUBLE_EQ(p.purchasePrice, 0); }},
        {"quantity as the real 5.0", {{"quantity", 5.0}}, [](const Product& p) { EXPECT_EQ(p.quantity, 0); }},
        {"quantity as text", {{"quantity", QString("12")}}, [](const Product& p) { EXPECT_EQ(p.quantity, 12); }},
        {"quantity alert as text",
         {{"quantityAlert", QString("4")}},
         [](const Product& p) { EXPECT_EQ(p.quantityAlert, 4); }},
        {"status as text", {{"status", QString("1")}}, [](const Product& p) { EXPECT_EQ(p.status, 1); }},
        {"missing status", {{"status", QVariant()}}, [](const Product& p) { EXPECT_EQ(p.status, 0); }},
        {"missing margin stays nothing",
         {{"margin", QVariant()}},
         [](const Product& p) { EXPECT_EQ(p.margin, std::nullopt); }},
        {"margin as text", {{"margin", QString("7.5")}}, [](const Product& p) { EXPECT_EQ(p.margin, 7.5); }},
        {"margin as unreadable text", {{"margin", QString("n/a")}}, [](const Product& p) { EXPECT_EQ(p.margin, 0.0); }},
        {"missing discount stays nothing",
         {{"discountValue", QVariant()}},
         [](const Product& p) { EXPECT_EQ(p.discountValue, std::nullopt); }},
        {"discount as text",
         {{"discountValue", QString("2.5")}},
         [](const Product& p) { EXPECT_EQ(p.discountValue, 2.5); }},
        {"missing texts are empty",
         {{"name", QVariant()}, {"sku", QVariant()}, {"brand", QVariant()}, {"unit", QVariant()}},
         [](const Product& p) {
             // None of these texts is optional, so a missing one reads as empty text and does not
             // throw.
             EXPECT_EQ(p.name, "");
             EXPECT_EQ(p.sku, "");
             EXPECT_EQ(p.brand, "");
             EXPECT_EQ(p.unit, "");
         }},
        {"missing product type",
         {{"productType", QVariant()}},
         [](const Product& p) { EXPECT_EQ(p.productType, "product"); }},
        {"missing description and picture",
         {{"description", QVariant()}, {"imagePath", QVariant()}},
         [](const Product& p) {
             // Both are optional and keep the difference between no value and empty text, at least
             // on reading.
             EXPECT_EQ(p.description, std::nullopt);
             EXPECT_EQ(p.imagePath, std::nullopt);
         }},
        {"isSynced as text", {{"isSynced", QString("1")}}, [](const Product& p) { EXPECT_EQ(p.isSynced, 1); }},
        {"a UTC creation time stays UTC",
         {{"createdOn", QString("2026-03-01T14:05:09.120Z")}},
         [](const Product& p) { EXPECT_EQ(dates::toIso(p.createdOn), "2026-03-01T14:05:09.120Z"); }},
    };
    for (const ReadCase& c : cases) {
        // Each case starts again from the full map, so replaced entries do not add up from case to
        // case.
        QVariantMap map = sampleProduct().toMap();
        for (auto it = c.changes.cbegin(); it != c.changes.cend(); ++it)
            map.insert(it.key(), it.value());
        // The checks run inside a lambda shared with no label of its own, so the trace is what
        // puts the case's name into a failure message.
        SCOPED_TRACE(c.label);
        c.check(Product::fromMap(map));
    }
}

TEST(ProductModelTest, MissingOrUnparsableCreationTimeIsNow)
{
    // Nothing, unreadable text and a number all lead to the current time, so this field does not
    // throw for them as the strict ones do.
    for (const QVariant& value : {QVariant(), QVariant(QString("last week")), QVariant(qint64(5))}) {
        QVariantMap map = sampleProduct().toMap();
        map.insert("createdOn", value);
        // Taken anew for each value, right before the read, to keep the allowed span short.
        const QDateTime before = dates::now();
        const QDateTime read = Product::fromMap(map).createdOn;
        EXPECT_GE(read, before) << value.toString().toStdString();
        EXPECT_LE(read, dates::now()) << value.toString().toStdString();
    }
}

TEST(ProductModelTest, StrictFieldsRefuseOtherKinds)
{
    // The text "4" is refused as an id although quantities accept text, and 40.5 is refused as a
    // server id and not rounded.
    const std::vector<std::pair<const char*, QVariant>> refused = {
        {"id", QString("4")},       {"serverId", 40.5}, {"name", qint64(1)},        {"sku", qint64(123)},
        {"description", qint64(1)}, {"imagePath", 2.0}, {"productType", qint64(1)},
    };
    for (const auto& [key, value] : refused) {
        QVariantMap map = sampleProduct().toMap();
        map.insert(key, value);
        EXPECT_THROW(Product::fromMap(map), std::exception) << key;
    }
}

TEST(ProductModelTest, MapFillsMarginDescriptionAndDiscount)
{
    // Clears the optional fields, to show which ones toMap replaces with a value and which ones it
    // writes as null.
    Product product = sampleProduct();
    product.margin.reset();
    product.description.reset();
    product.discountValue.reset();
    product.imagePath.reset();
    product.id.reset();
    const QVariantMap map = product.toMap();
    // With no margin set, the map gets the sale price less the purchase price: 120.5 - 80 = 40.5.
    EXPECT_DOUBLE_EQ(map.value("margin").toDouble(), 40.5);
    // An unset description is written as empty text, so after a round trip it is no longer unset.
    // The picture path below stays null and does not change in this way.
    EXPECT_EQ(map.value("description"), QVariant(QString("")));
    EXPECT_DOUBLE_EQ(map.value("discountValue").toDouble(), 0);
    EXPECT_TRUE(map.value("imagePath").isNull());
    EXPECT_TRUE(map.value("id").isNull());
    EXPECT_EQ(map.value("createdOn").toString(), "2026-02-03T10:15:30.250");
    EXPECT_EQ(map.size(), 20);

    // A stored margin reads back as set, so it is no longer derived from the prices.
    const Product read = Product::fromMap(map);
    EXPECT_EQ(read.margin, 40.5);
    // The sample has its own margin of 30, which wins over the 40.5 that its prices would give.
    EXPECT_DOUBLE_EQ(sampleProduct().finalMargin(), 30);
}

TEST(ProductModelTest, RoundTripsThroughItsMapAndThroughJsonText)
{
    const Product product = sampleProduct();
    // Equality holds because the sample has its margin, description and discount set, so toMap has
    // none of those gaps to fill.
    EXPECT_EQ(Product::fromMap(product.toMap()), product);

    // A held cart keeps the map as JSON text; 120.5 and 80.0 come back as numbers of either kind.
    const QByteArray text = QJsonDocument(QJsonObject::fromVariantMap(product.toMap())).toJson();
    // Quantity reads a real number as 0, so the 12 must leave the JSON text as an integer for the
    // products to be equal. The strict ids have to accept what comes out of the JSON as well.
    const Product fromJson = Product::fromMap(QJsonDocument::fromJson(text).object().toVariantMap());
    EXPECT_EQ(fromJson, product);
}

} // namespace
