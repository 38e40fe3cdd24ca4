/*
 * Runs the create, list and delete calls for orders against a scripted fake vendor service and
 * checks the request sent, the decoded result and the failure that comes back. A test scripts its
 * replies by verb and path first, then awaits the call, then reads the recorded requests, the log
 * or the inspector. The session tests install a recording inspector through a static hook, so that
 * state is shared beyond one test and has to be cleared again. Create and list hand a refused
 * reply with a JSON body to that inspector; delete does not.
 */
#include "core/services/server_side_services/remote_order_service.h"

#include "core/models/order.h"
#include "core/services/server_side_services/session_inspector.h"
#include "support/log_capture.h"
#include "support/remote_service_cases.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace remote_cases;

namespace {

// Records what the order calls hand over; may be told to fail, as a broken session layer would.
class RecordingInspector : public SessionInspector
{
public:
    // One hand-over, held by value so that a test can compare it after the awaited call has ended.
    struct Call
    {
        int status;
        QJsonValue body;
    };

    void inspect(int status, const QJsonValue& body) override
    {
        // Recording comes before the throw, so an inspection that fails is still counted. With the
        // two steps swapped, the test with a failing inspector would find no calls at all.
        calls.append({status, body});
        if (failing)
            throw std::runtime_error("inspection broke");
    }

    QList<Call> calls;
    // When set before the call, inspect() throws a std::runtime_error after it has recorded its
    // arguments.
    bool failing = false;
};

// Installs the inspector for one test and removes it again.
class InspectorScope
{
public:
    // Only a pointer is handed over and nothing here owns it. Declare the inspector before the
    // scope: locals are destroyed in reverse order, so the hook is cleared while the inspector
    // still exists.
    explicit InspectorScope(SessionInspector* inspector) { SessionInspector::install(inspector); }
    // The hook goes back to null, not to whatever was installed before, so these scopes cannot be
    // nested: the end of an inner one would leave the outer test without its inspector.
    ~InspectorScope() { SessionInspector::install(nullptr); }
};

// An order whose amounts agree: 2 x 12.5 gives the subtotal and total of 25, and 30 in cash leaves
// 5 as change. The server id is not set, which the body test relies on when it expects a JSON
// null.
Order sampleOrder()
{
    Order order;
    order.id = 4;
    order.userId = 2;
    order.orderNumber = "ORD1717000000000";
    order.customerName = "Walk-in";
    OrderLine line;
    line.productId = 9;
    line.productName = "Tea";
    line.quantity = 2;
    line.price = 12.5;
    order.items = {line};
    order.subtotal = 25;
    order.totalAmount = 25;
    order.cashReceived = 30;
    order.changeAmount = 5;
    order.paymentMethod = "Cash";
    order.createdOn = QDateTime(QDate(2024, 6, 1), QTime(10, 30));
    return order;
}

TEST(RemoteOrderServiceTest, RequestsCarryPathHeadersAndBody)
{
    FakeVendorScope fake;
    // Each body is of the kind its call decodes, an object for create and an array for list, so
    // that no decoding failure hides a wrong request.
    fake.service().script("POST", "/api/v1/orders", 200, R"({"success":true,"id":31})");
    fake.service().script("GET", "/api/v1/orders", 200, "[]");
    fake.service().script("DELETE", "/api/v1/orders/31", 200, "{}");
    const QJsonObject orderMap = sampleOrder().toJson();

    // Only the create row names an expected body; the list and delete rows stop at the path. Its
    // lambda takes `orderMap` by reference, which holds because the rows are run before this
    // function returns.
    expectRequests(
        fake.service(), "tok-7",
        {
            {"create", [&] { await(RemoteOrderService::createOrder(orderMap, "tok-7")); }, "POST", "/api/v1/orders",
             orderMap},
            {"list", [] { await(RemoteOrderService::getOrders("tok-7")); }, "GET", "/api/v1/orders"},
            {"delete", [] { await(RemoteOrderService::deleteOrder(31, "tok-7")); }, "DELETE", "/api/v1/orders/31"},
        });
}

TEST(RemoteOrderServiceTest, TheOrderBodyTravelsAsPassed)
{
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/orders", 200, "{}");
    const QJsonObject orderMap = sampleOrder().toJson();
    await(RemoteOrderService::createOrder(orderMap, "t"));
    const QJsonObject sent = sentBody(fake.service().lastRequest());

    // QJsonObject returns its keys sorted, hence the alphabetical list. The match is exact, so a
    // key added to or dropped from the order's JSON form has to be changed here too.
    EXPECT_EQ(QStringList(sent.keys()),
              QStringList({"cashReceived", "changeAmount", "createdOn", "customerId", "customerName", "discount", "id",
                           "isSynced", "items", "orderNumber", "paymentMethod", "roundoff", "serverId", "shipping",
                           "status", "subtotal", "tax", "totalAmount", "userId"}));
    // The lines travel as objects, not as the JSON text the table keeps.
    ASSERT_TRUE(sent.value("items").isArray());
    EXPECT_EQ(sent.value("items").toArray().first().toObject().value("productName").toString(), "Tea");
    // isNull() holds only for an explicit JSON null. A missing key would read as undefined and
    // fail here.
    EXPECT_TRUE(sent.value("serverId").isNull());
    EXPECT_EQ(sent.value("totalAmount").toDouble(), 25);
}

TEST(RemoteOrderServiceTest, SuccessfulReplies)
{
    FakeVendorScope fake;
    // The capture has to exist before the create call whose status line is looked up below.
    LogCapture log;
    fake.service().script("POST", "/api/v1/orders", 200, R"({"success":true,"id":31})");
    // The second entry lacks an order number and has a nested list, which shows that entries come
    // back as the server sent them and are not reduced to known fields.
    fake.service().script("GET", "/api/v1/orders", 200, R"([{"id":1,"orderNumber":"ORD1"},{"id":2,"extra":[1,2]}])");
    // The delete reads no body.
    fake.service().script("DELETE", "/api/v1/orders/31", {200, "<html>ok</html>", 0, "text/html"});

    const QJsonObject created = await(RemoteOrderService::createOrder(sampleOrder().toJson(), "t"));
    EXPECT_EQ(created, (QJsonObject{{"success", true}, {"id", 31}}));
    EXPECT_TRUE(log.contains("ORDER CREATE STATUS: 200"));

    const QJsonArray orders = await(RemoteOrderService::getOrders("t"));
    EXPECT_EQ(orders, QJsonDocument::fromJson(R"([{"id":1,"orderNumber":"ORD1"},{"id":2,"extra":[1,2]}])").array());

    EXPECT_TRUE(await(RemoteOrderService::deleteOrder(31, "t")));
}

TEST(RemoteOrderServiceTest, RefusalsAndUnreadableReplies)
{
    FakeVendorScope fake;
    const QJsonObject orderMap = sampleOrder().toJson();
    // Each lambda starts a new call when its row runs, after that row's reply has been scripted. A
    // call started here would go out before any reply was in place.
    const auto create = [orderMap] { return outcomeOf(RemoteOrderService::createOrder(orderMap, "t")); };
    const auto list = [] { return outcomeOf(RemoteOrderService::getOrders("t")); };
    const auto remove = [] { return outcomeOf(RemoteOrderService::deleteOrder(5, "t")); };
    // Only status 200 passes: a 201 that carries an id is still a refusal. At 200 the kind of JSON
    // counts as well, so `[]` for create and `{}` for list fail in decoding although both parse. A
    // refusal keeps the operation's message even when its body is HTML, as the last delete row
    // shows.
    runOutcomeCases(
        fake.service(),
        {
            {"create 500",
             "POST",
             "/api/v1/orders",
             {500, R"({"error":"x"})"},
             create,
             posError("Failed to create order")},
            {"create 201", "POST", "/api/v1/orders", {201, R"({"id":3})"}, create, posError("Failed to create order")},
            {"create 200 html", "POST", "/api/v1/orders", html(200), create, decodeError()},
            {"create 200 list", "POST", "/api/v1/orders", {200, "[]"}, create, decodeError()},
            {"list 500", "GET", "/api/v1/orders", {500, "{}"}, list, posError("Failed to fetch orders")},
            {"list 200 html", "GET", "/api/v1/orders", html(200), list, decodeError()},
            {"list 200 object", "GET", "/api/v1/orders", {200, "{}"}, list, decodeError()},
            {"delete 404", "DELETE", "/api/v1/orders/5", {404, "{}"}, remove, posError("Failed to delete order")},
            {"delete 500 html", "DELETE", "/api/v1/orders/5", html(500), remove, posError("Failed to delete order")},
        });
}

TEST(RemoteOrderServiceTest, TimeOutsFailTheCall)
{
    // The limit is cut to 200 ms so that the three waits stay short. An empty order is enough for
    // create, because no reply is read in time.
    FakeVendorScope fake(kTimeoutLimitMs);
    runOutcomeCases(fake.service(),
                    {
                        {"create", "POST", "/api/v1/orders", late(),
                         [] { return outcomeOf(RemoteOrderService::createOrder(QJsonObject{}, "t")); }, timeoutError()},
                        {"list", "GET", "/api/v1/orders", late("[]"),
                         [] { return outcomeOf(RemoteOrderService::getOrders("t")); }, timeoutError()},
                        {"delete", "DELETE", "/api/v1/orders/5", late(),
                         [] { return outcomeOf(RemoteOrderService::deleteOrder(5, "t")); }, timeoutError()},
                    });
}

TEST(RemoteOrderServiceTest, SupersededSessionOnCreateIsInspectedAndTheCallStillFails)
{
    FakeVendorScope fake;
    RecordingInspector inspector;
    InspectorScope installed(&inspector);
    LogCapture log;
    fake.service().script("POST", "/api/v1/orders", 401, R"({"code":"SESSION_SUPERSEDED"})");

    // The refusal has two effects: the inspector gets the status and parsed body once, and the
    // caller still gets the ordinary create failure, with no sign of the session code.
    EXPECT_EQ(outcomeOf(RemoteOrderService::createOrder(sampleOrder().toJson(), "t")),
              posError("Failed to create order"));
    // This has to be an ASSERT, since first() must not be called on an empty list.
    ASSERT_EQ(inspector.calls.size(), 1);
    EXPECT_EQ(inspector.calls.first().status, 401);
    EXPECT_EQ(inspector.calls.first().body, QJsonObject({{"code", "SESSION_SUPERSEDED"}}));
    EXPECT_TRUE(log.contains("ORDER CREATE STATUS: 401"));
}

TEST(RemoteOrderServiceTest, WhatTheSessionCheckHandsOver)
{
    FakeVendorScope fake;
    RecordingInspector inspector;
    InspectorScope installed(&inspector);
    const auto create = [] { return outcomeOf(RemoteOrderService::createOrder(QJsonObject{}, "t")); };
    const auto list = [] { return outcomeOf(RemoteOrderService::getOrders("t")); };
    const auto remove = [] { return outcomeOf(RemoteOrderService::deleteOrder(8, "t")); };

    // A call with its expected outcome, plus what the inspector should have received.
    // `inspectedBody` is compared only when `inspectedStatus` is set, so rows without a hand-over
    // pass `{}`.
    struct Case
    {
        OutcomeCase call;
        std::optional<int> inspectedStatus; // none: nothing handed over
        QJsonValue inspectedBody;
    };
    // Together the rows give the rule: create and list hand over a reply when its status is not
    // 200 and its body parses as JSON, be it an object or an array. The same session code in a 200
    // reply is ignored.
    const std::vector<Case> cases = {
        {{"list 403 locked",
          "GET",
          "/api/v1/orders",
          {403, R"({"code":"ACCOUNT_LOCKED"})"},
          list,
          posError("Failed to fetch orders")},
         403,
         QJsonObject{{"code", "ACCOUNT_LOCKED"}}},
        // Not JSON: nothing to inspect, and the call fails with its own message, not the decoding error.
        {{"list 403 html", "GET", "/api/v1/orders", html(403), list, posError("Failed to fetch orders")},
         std::nullopt,
         {}},
        {{"create 401 empty body", "POST", "/api/v1/orders", {401, ""}, create, posError("Failed to create order")},
         std::nullopt,
         {}},
        // Every refused status goes to the inspector, which alone decides what signs the user out.
        {{"create 500 json",
          "POST",
          "/api/v1/orders",
          {500, R"({"code":"SESSION_SUPERSEDED"})"},
          create,
          posError("Failed to create order")},
         500,
         QJsonObject{{"code", "SESSION_SUPERSEDED"}}},
        {{"list 401 list body", "GET", "/api/v1/orders", {401, "[1]"}, list, posError("Failed to fetch orders")},
         401,
         QJsonArray{1}},
        {{"create 200", "POST", "/api/v1/orders", {200, R"({"code":"SESSION_SUPERSEDED"})"}, create, ok()},
         std::nullopt,
         {}},
        {{"list 200", "GET", "/api/v1/orders", {200, "[]"}, list, ok()}, std::nullopt, {}},
        // The delete never inspects.
        {{"delete 401 locked",
          "DELETE",
          "/api/v1/orders/8",
          {401, R"({"code":"ACCOUNT_LOCKED"})"},
          remove,
          posError("Failed to delete order")},
         std::nullopt,
         {}},
    };
    for (const Case& c : cases) {
        // One inspector serves the whole table. Without the reset, the call recorded for the first
        // row would make the HTML row, which expects none, fail.
        inspector.calls.clear();
        runOutcomeCases(fake.service(), {c.call});
        if (!c.inspectedStatus) {
            EXPECT_TRUE(inspector.calls.isEmpty()) << c.call.name;
            continue;
        }
        ASSERT_EQ(inspector.calls.size(), 1) << c.call.name;
        EXPECT_EQ(inspector.calls.first().status, *c.inspectedStatus) << c.call.name;
        EXPECT_EQ(inspector.calls.first().body, c.inspectedBody) << c.call.name;
    }
}

TEST(RemoteOrderServiceTest, AFailingInspectionDoesNotChangeTheFailure)
{
    FakeVendorScope fake;
    RecordingInspector inspector;
    inspector.failing = true;
    InspectorScope installed(&inspector);
    fake.service().script("POST", "/api/v1/orders", 401, R"({"code":"SESSION_SUPERSEDED"})");
    fake.service().script("GET", "/api/v1/orders", 403, R"({"code":"ACCOUNT_LOCKED"})");

    // The inspector throws std::runtime_error inside both calls, yet each caller sees its own
    // PosError, so the exception must not escape from the session check.
    EXPECT_EQ(outcomeOf(RemoteOrderService::createOrder(QJsonObject{}, "t")), posError("Failed to create order"));
    EXPECT_EQ(outcomeOf(RemoteOrderService::getOrders("t")), posError("Failed to fetch orders"));
    // One hand-over per refused call: the first failure does not keep the second reply from being
    // inspected.
    EXPECT_EQ(inspector.calls.size(), 2);
}

TEST(RemoteOrderServiceTest, WithoutAnInspectorRefusalsStillFail)
{
    FakeVendorScope fake;
    // The hook is static, so it is cleared here instead of relying on what earlier tests left
    // behind.
    SessionInspector::install(nullptr);
    fake.service().script("POST", "/api/v1/orders", 401, R"({"code":"SESSION_SUPERSEDED"})");
    fake.service().script("GET", "/api/v1/orders", 403, R"({"code":"ACCOUNT_LOCKED"})");
    EXPECT_EQ(outcomeOf(RemoteOrderService::createOrder(QJsonObject{}, "t")), posError("Failed to create order"));
    EXPECT_EQ(outcomeOf(RemoteOrderService::getOrders("t")), posError("Failed to fetch orders"));
}

TEST(RemoteOrderServiceTest, TheTokenIsNeverLogged)
{
    FakeVendorScope fake;
    LogCapture log;
    fake.service().script("POST", "/api/v1/orders", 401, R"({"code":"SESSION_SUPERSEDED"})");
    // The outcomes are dropped because only the log matters. outcomeOf() turns a failure into a
    // value, so a refused call does not end the test before the lines are read.
    outcomeOf(RemoteOrderService::createOrder(QJsonObject{}, "secret-token-123"));
    outcomeOf(RemoteOrderService::getOrders("secret-token-123"));
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains("secret-token-123")) << line.toStdString();
}

} // namespace
