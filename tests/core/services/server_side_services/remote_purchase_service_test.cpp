#include "services/server_side_services/remote_purchase_service.h"

#include "core/services/server_side_services/remote_record_checks.h"

#include <QDateTime>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using record_checks::kToken;

Purchase samplePurchase()
{
    Purchase purchase;
    purchase.id = 4;
    purchase.serverId = 90;
    purchase.supplierId = 6;
    purchase.supplierName = "Karachi Traders";
    purchase.purchaseDate = QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9, 120));
    purchase.reference = "PUR-0007";
    purchase.orderTax = 5;
    purchase.discount = 12.5;
    purchase.shipping = 150;
    purchase.status = "Received";
    purchase.paymentStatus = "Partial";
    purchase.description = std::nullopt;
    purchase.subtotal = 1000;
    purchase.totalAmount = 1187.5;
    purchase.paidAmount = 500;
    purchase.dueAmount = 687.5;
    purchase.createdOn = QDateTime(QDate(2025, 3, 1), QTime(14, 6));
    purchase.isSynced = 0;

    PurchaseItem tea;
    tea.id = 11;
    tea.purchaseId = 4;
    tea.productId = 21;
    tea.productName = "Green tea";
    tea.quantity = 10;
    tea.purchasePrice = 80;
    tea.discount = 0;
    tea.taxPercentage = 5;
    tea.taxAmount = 40;
    tea.unitCost = 84;
    tea.totalCost = 840;
    PurchaseItem sugar = tea;
    sugar.id = 12;
    sugar.productId = 22;
    sugar.productName = "Sugar";
    sugar.quantity = 2;
    sugar.purchasePrice = 80.25;
    sugar.taxAmount = 8.03;
    sugar.unitCost = 84.26;
    sugar.totalCost = 168.52;
    purchase.items = {tea, sugar};
    return purchase;
}

// The body the service must send for `samplePurchase`: no ids, supplier or product names,
// active flag, creation time or sync flag.
QVariantMap expectedBody()
{
    const QVariantMap tea{
        {"productId", 21},    {"quantity", 10},  {"purchasePrice", 80}, {"discount", 0},
        {"taxPercentage", 5}, {"taxAmount", 40}, {"unitCost", 84},      {"totalCost", 840},
    };
    const QVariantMap sugar{
        {"productId", 22},    {"quantity", 2},     {"purchasePrice", 80.25}, {"discount", 0},
        {"taxPercentage", 5}, {"taxAmount", 8.03}, {"unitCost", 84.26},      {"totalCost", 168.52},
    };
    return {
        {"supplierId", 6},
        {"purchaseDate", "2025-03-01T14:05:09.120"},
        {"reference", "PUR-0007"},
        {"orderTax", 5},
        {"discount", 12.5},
        {"shipping", 150},
        {"status", "Received"},
        {"paymentStatus", "Partial"},
        {"description", QVariant::fromValue(nullptr)},
        {"subtotal", 1000},
        {"totalAmount", 1187.5},
        {"paidAmount", 500},
        {"dueAmount", 687.5},
        {"items", QVariantList{tea, sugar}},
    };
}

// Compares through JSON so that 5 and 5.0 (the same JSON number) are equal.
void expectBody(const FakeVendorService::Request& request)
{
    const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
    const QJsonObject expected = QJsonObject::fromVariantMap(expectedBody());
    EXPECT_EQ(sent.keys(), expected.keys());
    EXPECT_EQ(sent, expected) << request.body.toStdString();
    EXPECT_TRUE(sent.value("description").isNull());
}

std::vector<record_checks::Operation> operations()
{
    using record_checks::RequestKind;
    return {
        {"getPurchases", "GET", "/api/v1/purchases", RequestKind::JsonHeaderOnly,
         [] { return record_checks::discard(RemotePurchaseService::getPurchases(kToken)); }, 200, "[]", true,
         "Failed to fetch purchases", "GET PURCHASES STATUS: "},
        {"createPurchase", "POST", "/api/v1/purchases", RequestKind::Json,
         [] { return record_checks::discard(RemotePurchaseService::createPurchase(samplePurchase(), kToken)); }, 200,
         R"({"id": 31})", true, "Failed to create purchase", "CREATE PURCHASE STATUS: "},
        {"updatePurchase", "PUT", "/api/v1/purchases/90", RequestKind::Json,
         [] { return record_checks::discard(RemotePurchaseService::updatePurchase(90, samplePurchase(), kToken)); },
         200, "{}", false, "Failed to update purchase", "UPDATE PURCHASE STATUS: "},
        {"deletePurchase", "DELETE", "/api/v1/purchases/90", RequestKind::JsonHeaderOnly,
         [] { return record_checks::discard(RemotePurchaseService::deletePurchase(90, kToken)); }, 200, "{}", false,
         "Failed to delete purchase", "DELETE PURCHASE STATUS: "},
    };
}

TEST(RemotePurchaseServiceTest, EveryOperationSendsItsRequestAndWritesItsLine)
{
    FakeVendorScope fake;
    for (const auto& operation : operations())
        record_checks::expectRequestAndLine(fake.service(), operation);
}

TEST(RemotePurchaseServiceTest, RefusalsFailWithTheOperationsMessage)
{
    FakeVendorScope fake;
    for (const auto& operation : operations()) {
        record_checks::expectRefusal(fake.service(), operation, 401, R"({"message":"Unauthenticated."})");
        record_checks::expectRefusal(fake.service(), operation, 500, "<html>upstream down</html>");
        // Only 200 is success: a 201 is refused too.
        record_checks::expectRefusal(fake.service(), operation, 201, R"({"id":31,"note":"created"})");
    }
}

TEST(RemotePurchaseServiceTest, ASuccessThatIsNotJsonFailsWhereTheReplyIsRead)
{
    FakeVendorScope fake;
    for (const auto& operation : operations())
        record_checks::expectNonJsonSuccess(fake.service(), operation);
}

TEST(RemotePurchaseServiceTest, NoReplyInTimeIsATimeOut)
{
    FakeVendorScope fake(200);
    for (const auto& operation : operations())
        record_checks::expectTimeout(fake.service(), operation, 200);
}

TEST(RemotePurchaseServiceTest, CreateSendsTheServerFormAndAnswersTheReply)
{
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/purchases", 200, R"({"id": 31, "reference": "PUR-0007"})");
    const QJsonObject reply = await(RemotePurchaseService::createPurchase(samplePurchase(), kToken));
    EXPECT_EQ(reply.value("id").toInteger(), 31);
    expectBody(fake.service().lastRequest());
}

TEST(RemotePurchaseServiceTest, TheBodyIsTheRecordsServerForm)
{
    // The service sends the record's own server form; this pins that form to what the server reads.
    const Purchase purchase = samplePurchase();
    EXPECT_EQ(purchase.toJson(), QJsonObject::fromVariantMap(expectedBody()));

    Purchase described = purchase;
    described.description = "Monthly restock";
    described.items.clear();
    const QJsonObject body = described.toJson();
    EXPECT_EQ(body.value("description").toString(), "Monthly restock");
    EXPECT_TRUE(body.value("items").isArray());
    EXPECT_TRUE(body.value("items").toArray().isEmpty());
}

TEST(RemotePurchaseServiceTest, UpdateSendsTheSameFormToTheServerIdAndAnswersTrue)
{
    FakeVendorScope fake;
    fake.service().script("PUT", "/api/v1/purchases/90", 200, R"({"id": 90})");
    EXPECT_TRUE(await(RemotePurchaseService::updatePurchase(90, samplePurchase(), kToken)));
    const auto request = fake.service().lastRequest();
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.path, "/api/v1/purchases/90");
    expectBody(request);
}

TEST(RemotePurchaseServiceTest, DeleteAddressesTheServerIdAndAnswersTrue)
{
    FakeVendorScope fake;
    fake.service().script("DELETE", "/api/v1/purchases/1234567890123", 200, "{}");
    EXPECT_TRUE(await(RemotePurchaseService::deletePurchase(1234567890123, kToken)));
    EXPECT_EQ(fake.service().lastRequest().path, "/api/v1/purchases/1234567890123");
}

TEST(RemotePurchaseServiceTest, TheListComesBackAsTheServerSentIt)
{
    FakeVendorScope fake;
    const QByteArray body = R"([{"id": 2, "reference": "PUR-0002", "orderTax": "5.00", "items": [{"productId": 3}]},)"
                            R"( {"id": 1, "reference": "PUR-0001", "extra": null}])";
    fake.service().script("GET", "/api/v1/purchases", 200, body);
    const QJsonArray list = await(RemotePurchaseService::getPurchases(kToken));
    EXPECT_EQ(list, QJsonDocument::fromJson(body).array());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).toObject().value("reference").toString(), "PUR-0002");

    fake.service().script("GET", "/api/v1/purchases", 200, R"({"data": []})");
    EXPECT_THROW(await(RemotePurchaseService::getPurchases(kToken)), JsonDecodeError);
}

} // namespace
