// The remote services against the local stand-in vendor service, end to end.
#include "core/models/generated_barcode.h"
#include "core/models/order.h"
#include "core/pos_error.h"
#include "core/services/server_side_services/remote_barcode_service.h"
#include "core/services/server_side_services/remote_order_service.h"
#include "core/services/server_side_services/remote_product_service.h"
#include "core/services/server_side_services/remote_user_service.h"
#include "support/await.h"
#include "support/stand_in_service.h"

#include <QDateTime>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// Values are texts because the product is sent as form fields. The SKU is the caller's, the rest
// is fixed.
ProductFields tea(const QString& sku)
{
    ProductFields fields;
    fields.name = "Green Tea";
    fields.sku = sku;
    fields.category = "Drinks";
    fields.brand = "Leaf";
    fields.purchasePrice = "100.0";
    fields.salePrice = "150.0";
    fields.margin = "50.0";
    fields.unit = "pc";
    fields.quantity = "12";
    fields.quantityAlert = "2";
    fields.productType = "product";
    fields.status = "1";
    fields.createdBy = "owner";
    return fields;
}

// Returns the token, or an empty text if the sign-in reply has none. ASSERT macros need a function
// that returns void, so this one can only use EXPECT, and callers have to check the token before
// they go on.
QString registerAndSignIn(RemoteUserService& users, const QString& email)
{
    const QJsonObject registered =
        await(users.registerToServer(email, "Shop Owner", "secret-pass", "owner", email.section('@', 0, 0)));
    EXPECT_TRUE(registered.value("success").toBool()) << registered.value("message").toString().toStdString();
    // Signs in with the e-mail in capitals, so the service has to match it without regard to case.
    const QJsonObject signedIn = await(users.loginFromServer(email.toUpper(), "secret-pass"));
    EXPECT_TRUE(signedIn.value("success").toBool()) << signedIn.value("message").toString().toStdString();
    return signedIn.value("token").toString();
}

// The steps build on each other: the product made first is listed, changed, hidden from the second
// owner and only then deleted.
TEST(StandInEndToEndTest, OwnerSellsFromTheCatalogueAndOwnersStayApart)
{
    StandInService standIn;
    ASSERT_FALSE(standIn.endpoint().isEmpty()) << standIn.error().toStdString();
    RemoteUserService users;

    const QString token = registerAndSignIn(users, "first@shop.pk");
    ASSERT_FALSE(token.isEmpty());
    // A wrong password comes back as an object with success false and not as an exception.
    const QJsonObject wrongPassword = await(users.loginFromServer("first@shop.pk", "not-it"));
    EXPECT_FALSE(wrongPassword.value("success").toBool());

    // Create, list, update, delete a product.
    const qint64 productId =
        await(RemoteProductService::createProduct(tea("T-1"), QString(), token)).value("id").toInteger();
    // toInteger() gives 0 if the reply has no id, and the update and deletes below need a real
    // one.
    ASSERT_GT(productId, 0);
    QJsonArray listed = await(RemoteProductService::getProducts(token));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.at(0).toObject().value("sku").toString(), "T-1");

    ProductFields changed = tea("T-1");
    changed.salePrice = "175.0";
    await(RemoteProductService::updateProduct(productId, changed, QString(), token));
    listed = await(RemoteProductService::getProducts(token));
    EXPECT_DOUBLE_EQ(listed.at(0).toObject().value("salePrice").toDouble(), 175.0);

    // Bulk barcodes: ids come back in the order sent.
    GeneratedBarcode first;
    first.productId = 1;
    first.productName = "Green Tea";
    first.sku = "T-1";
    first.barcodeValue = "100001";
    first.barcodeFormat = "CODE128";
    first.price = 175;
    first.companyName = "Shop";
    first.sequenceNumber = 1;
    first.quantity = 1;
    first.paperSize = "A4";
    first.generatedAt = "2026-01-01T10:00:00.000";
    GeneratedBarcode second = first;
    second.barcodeValue = "100002";
    second.sequenceNumber = 2;
    const QList<qint64> ids = await(RemoteBarcodeService::bulkCreateBarcodes({first, second}, token));
    ASSERT_EQ(ids.size(), 2);
    // Rising ids stand for the order of arrival, so the first barcode sent must have the lower
    // one.
    EXPECT_LT(ids.at(0), ids.at(1));

    // A second owner sees none of it and cannot delete it.
    const QString otherToken = registerAndSignIn(users, "second@shop.pk");
    EXPECT_TRUE(await(RemoteProductService::getProducts(otherToken)).isEmpty());
    // Has to run before the owner's own delete, while the product still exists.
    EXPECT_THROW(await(RemoteProductService::deleteProduct(productId, otherToken)), PosError);

    EXPECT_TRUE(await(RemoteProductService::deleteProduct(productId, token)));
    EXPECT_TRUE(await(RemoteProductService::getProducts(token)).isEmpty());
}

TEST(StandInEndToEndTest, AnOrderPostedTwiceIsOneSaleAnsweredWithItsOutcome)
{
    StandInService standIn;
    ASSERT_FALSE(standIn.endpoint().isEmpty()) << standIn.error().toStdString();
    RemoteUserService users;
    const QString token = registerAndSignIn(users, "owner@shop.pk");
    ASSERT_FALSE(token.isEmpty());

    Order order;
    order.id = 7;
    order.orderNumber = "ORD-20260315-0001";
    order.paymentMethod = "cash";
    order.subtotal = 100000;
    order.totalAmount = 100000;
    order.cashReceived = 100000;
    order.status = "completed";
    // Set once, so both posts below carry the same time as well as the same order number.
    order.createdOn = QDateTime::currentDateTimeUtc();
    const QJsonObject reply = await(RemoteOrderService::createOrder(order.toJson(), token));
    EXPECT_EQ(reply.value("success"), QJsonValue(true));
    // The reply names no id, so callers cannot take a server id from it.
    EXPECT_FALSE(reply.contains("id"));

    // The reply was lost, say, and the order goes again: the service keeps one sale.
    EXPECT_EQ(await(RemoteOrderService::createOrder(order.toJson(), token)).value("success"), QJsonValue(true));
    const QJsonArray orders = await(RemoteOrderService::getOrders(token));
    // A second success alone would not tell a repeat from a new sale; the list does.
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders.at(0).toObject().value("orderNumber").toString(), order.orderNumber);
}

TEST(StandInEndToEndTest, CallsWithoutAValidTokenAreRefused)
{
    StandInService standIn;
    ASSERT_FALSE(standIn.endpoint().isEmpty()) << standIn.error().toStdString();
    try {
        await(RemoteProductService::getProducts("not-a-token"));
        // Reached if the call returns, even with an empty list: a bad token has to be an error and
        // not look like a shop without products.
        FAIL() << "listed products without a valid token";
    } catch (const PosError& error) {
        EXPECT_EQ(error.message(), "Failed to fetch products");
    }
}

} // namespace
