/*
 * Runs the four purchase calls (list, create, update, delete) against a fake HTTP service and
 * checks what was sent and how the call ended. Behaviour common to the four is driven from one
 * table of operations, passed through shared checks for success, refusal, non-JSON replies and
 * time-outs. The remaining tests cover what differs by call: the body, the path and the result.
 * One sample record and one hand-written body serve both halves, so a change to the record's JSON
 * form has to be matched in both.
 */
#include "core/services/server_side_services/remote_purchase_service.h"

#include "support/remote_service_cases.h"

#include <QDateTime>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using namespace remote_cases;

// The local id (4) and the server id (90) differ on purpose, so a request that used the wrong one
// would show up in the path.
Purchase samplePurchase()
{
    Purchase purchase;
    purchase.id = 4;
    purchase.serverId = 90;
    purchase.supplierId = 6;
    purchase.supplierName = "Karachi Traders";
    // The 120 ms are there to pin the precision of the sent text: the body must read
    // "2025-03-01T14:05:09.120", with no zone suffix.
    purchase.purchaseDate = QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9, 120));
    purchase.reference = "PUR-0007";
    purchase.orderTax = 5;
    purchase.discount = 12.5;
    purchase.shipping = 150;
    purchase.status = "Received";
    purchase.paymentStatus = "Partial";
    purchase.description = std::nullopt;
    // The header amounts agree with one another: 1000 plus 5 % order tax (50) minus 12.5 plus 150
    // shipping gives 1187.5, and less the 500 paid leaves 687.5 due. They are not the sum of the
    // items (840 + 168.52), so a form that recalculated them from the items would fail the
    // comparison.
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
    // The copy keeps the purchase id, the zero discount and the 5 % tax rate; only what differs is
    // set below.
    PurchaseItem sugar = tea;
    sugar.id = 12;
    sugar.productId = 22;
    sugar.productName = "Sugar";
    sugar.quantity = 2;
    // A price that forces rounding: 2 x 80.25 = 160.50, 5 % of it is 8.025, kept as 8.03; the unit
    // cost 84.2625 is kept as 84.26, and twice that is 168.52.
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
    // An absent description must still travel as a key holding null, which is why it is listed
    // here and not left out.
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
void expectBody(const Request& request)
{
    const QJsonObject sent = sentBody(request);
    const QJsonObject expected = QJsonObject::fromVariantMap(expectedBody());
    // Comparing the key lists first makes a missing or extra field readable in the failure output,
    // before the full comparison prints whole objects.
    EXPECT_EQ(sent.keys(), expected.keys());
    EXPECT_EQ(sent, expected) << request.body.toStdString();
    // A missing key would give an undefined value, for which isNull() is false, so this tells an
    // explicit null from an omitted field.
    EXPECT_TRUE(sent.value("description").isNull());
}

// One row per call. The flag after the failure message is true for list and create, which hand
// back the reply's JSON, and false for update and delete, which answer a bool. The lambdas build a
// new task on each run, because a task can't be awaited again for the next check.
std::vector<Operation> operations()
{
    return {
        {"getPurchases", "GET", "/api/v1/purchases", "[]",
         [] { return noResult(RemotePurchaseService::getPurchases(kToken)); }, "", "Failed to fetch purchases", true,
         expectJsonHeaderOnly, 200, "GET PURCHASES STATUS: "},
        {"createPurchase", "POST", "/api/v1/purchases", R"({"id": 31})",
         [] { return noResult(RemotePurchaseService::createPurchase(samplePurchase(), kToken)); }, "",
         "Failed to create purchase", true, expectJsonBody, 200, "CREATE PURCHASE STATUS: "},
        {"updatePurchase", "PUT", "/api/v1/purchases/90", "{}",
         [] { return noResult(RemotePurchaseService::updatePurchase(90, samplePurchase(), kToken)); }, "",
         "Failed to update purchase", false, expectJsonBody, 200, "UPDATE PURCHASE STATUS: "},
        {"deletePurchase", "DELETE", "/api/v1/purchases/90", "{}",
         [] { return noResult(RemotePurchaseService::deletePurchase(90, kToken)); }, "", "Failed to delete purchase",
         false, expectJsonHeaderOnly, 200, "DELETE PURCHASE STATUS: "},
    };
}

TEST(RemotePurchaseServiceTest, EveryOperationSendsItsRequestAndWritesItsLine)
{
    for (const auto& operation : operations())
        expectSuccess(operation);
}

TEST(RemotePurchaseServiceTest, RefusalsFailWithTheOperationsMessage)
{
    for (const auto& operation : operations()) {
        expectRefusal(operation, 401, R"({"message":"Unauthenticated."})");
        expectRefusal(operation, 500, "<html>upstream down</html>");
        // Only 200 is success: a 201 is refused too.
        expectRefusal(operation, 201, R"({"id":31,"note":"created"})");
    }
}

TEST(RemotePurchaseServiceTest, ASuccessThatIsNotJsonFailsWhereTheReplyIsRead)
{
    for (const auto& operation : operations())
        expectNonJsonSuccess(operation);
}

TEST(RemotePurchaseServiceTest, NoReplyInTimeIsATimeOut)
{
    for (const auto& operation : operations())
        expectTimeout(operation);
}

TEST(RemotePurchaseServiceTest, CreateSendsTheServerFormAndAnswersTheReply)
{
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/purchases", 200, R"({"id": 31, "reference": "PUR-0007"})");
    const QJsonObject reply = await(RemotePurchaseService::createPurchase(samplePurchase(), kToken));
    EXPECT_EQ(reply.value("id").toInteger(), 31);
    // The request can be inspected only after the await above, once the call has reached the fake
    // service.
    expectBody(fake.service().lastRequest());
}

TEST(RemotePurchaseServiceTest, TheBodyIsTheRecordsServerForm)
{
    // The service sends the record's own server form; this pins that form to what the server reads.
    const Purchase purchase = samplePurchase();
    EXPECT_EQ(purchase.toJson(), QJsonObject::fromVariantMap(expectedBody()));

    // Covers the two cases the sample lacks: a description that is present, and a purchase without
    // items.
    Purchase described = purchase;
    described.description = "Monthly restock";
    described.items.clear();
    const QJsonObject body = described.toJson();
    EXPECT_EQ(body.value("description").toString(), "Monthly restock");
    // toArray() on a missing key also gives an empty array, so this check is what proves that
    // "items" is sent as [].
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
    // The id is beyond the 32-bit range (2147483647), so narrowing it anywhere on the way to the
    // path would change the address.
    fake.service().script("DELETE", "/api/v1/purchases/1234567890123", 200, "{}");
    EXPECT_TRUE(await(RemotePurchaseService::deletePurchase(1234567890123, kToken)));
    EXPECT_EQ(fake.service().lastRequest().path, "/api/v1/purchases/1234567890123");
}

TEST(RemotePurchaseServiceTest, TheListComesBackAsTheServerSentIt)
{
    FakeVendorScope fake;
    // Holds what a conversion through the record type could alter: descending ids, a number sent
    // as text ("5.00"), an item with one field and an unknown key with null.
    const QByteArray body = R"([{"id": 2, "reference": "PUR-0002", "orderTax": "5.00", "items": [{"productId": 3}]},)"
                            R"( {"id": 1, "reference": "PUR-0001", "extra": null}])";
    fake.service().script("GET", "/api/v1/purchases", 200, body);
    const QJsonArray list = await(RemotePurchaseService::getPurchases(kToken));
    EXPECT_EQ(list, QJsonDocument::fromJson(body).array());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).toObject().value("reference").toString(), "PUR-0002");

    // A list wrapped in an object is not unwrapped: with status 200 it still ends in a decoding
    // error and not in an empty list.
    fake.service().script("GET", "/api/v1/purchases", 200, R"({"data": []})");
    EXPECT_THROW(await(RemotePurchaseService::getPurchases(kToken)), JsonDecodeError);
}

} // namespace
