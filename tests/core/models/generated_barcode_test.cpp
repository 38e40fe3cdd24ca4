/*
 * Checks how a generated barcode record is read from a table row. A sample row is read as it
 * stands, then with single columns replaced. Almost every column must be present and of the right
 * kind, or the read throws; the creation time is kept as plain text and not parsed.
 */
#include "core/models/generated_barcode.h"

#include <gtest/gtest.h>

namespace {

// The server id is present but holds no value, which must be accepted.
QVariantMap sampleRow()
{
    return {
        {"id", qint64(1)},
        {"serverId", QVariant()},
        {"productId", qint64(7)},
        {"productName", QString("Green tea")},
        {"sku", QString("TEA-001")},
        {"barcodeValue", QString("123456000000")},
        {"barcodeFormat", QString("Code128")},
        {"price", 120.5},
        {"companyName", QString("Store")},
        {"sequenceNumber", qint64(1767225600000)},
        {"quantity", qint64(1)},
        {"paperSize", QString("A4")},
        {"generatedAt", QString("2026-01-01T10:00:00.000")},
        {"isSynced", qint64(0)},
    };
}

TEST(GeneratedBarcodeModelTest, ReadsEveryFieldAndKeepsTheTimeAsText)
{
    const GeneratedBarcode barcode = GeneratedBarcode::fromMap(sampleRow());
    EXPECT_EQ(barcode.id, 1);
    EXPECT_EQ(barcode.serverId, std::nullopt);
    EXPECT_EQ(barcode.productId, 7);
    EXPECT_EQ(barcode.barcodeValue, "123456000000");
    EXPECT_DOUBLE_EQ(barcode.price, 120.5);
    // The number is larger than 32 bits can hold, so the field has to be 64 bits wide.
    EXPECT_EQ(barcode.sequenceNumber, 1767225600000);
    EXPECT_EQ(barcode.generatedAt, "2026-01-01T10:00:00.000");

    // A whole price can be stored as an integer, and 120 must then read as 120.0.
    QVariantMap wholePrice = sampleRow();
    wholePrice.insert("price", qint64(120));
    EXPECT_DOUBLE_EQ(GeneratedBarcode::fromMap(wholePrice).price, 120.0);

    // Text that is no date passes through unchanged, so code using this field can't assume that it
    // parses.
    QVariantMap oddTime = sampleRow();
    oddTime.insert("generatedAt", QString("not a date"));
    EXPECT_EQ(GeneratedBarcode::fromMap(oddTime).generatedAt, "not a date");
}

TEST(GeneratedBarcodeModelTest, EveryFieldButTheIdsIsRequiredAndStrict)
{
    // Price accepts integers, but quantity does not accept the real 1.0. An id may be empty, yet
    // as text it is refused.
    const std::vector<std::pair<const char*, QVariant>> refused = {
        {"productId", QVariant()},
        {"productId", QString("7")},
        {"productName", QVariant()},
        {"sku", QVariant()},
        {"barcodeValue", qint64(123)},
        {"barcodeFormat", QVariant()},
        {"price", QVariant()},
        {"price", QString("120")},
        {"companyName", QVariant()},
        {"sequenceNumber", QVariant()},
        {"quantity", 1.0},
        {"paperSize", QVariant()},
        {"generatedAt", QVariant()},
        {"isSynced", QVariant()},
        {"id", QString("1")},
    };
    for (const auto& [key, value] : refused) {
        // A fresh row for each case keeps one bad value from carrying over into the next.
        QVariantMap row = sampleRow();
        row.insert(key, value);
        EXPECT_THROW(GeneratedBarcode::fromMap(row), std::exception) << key << " = " << value.toString().toStdString();
    }
}

} // namespace
