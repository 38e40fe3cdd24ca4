/*
 * Drives the shift endpoints through opening, closing and reading the history. A user has at most
 * one active shift, and closing it records the cash figures sent by the caller together with
 * totals taken from the orders posted meanwhile. The history is shared by the users of one tenant,
 * while opening and closing act on the caller's own shift. The order of calls matters: a second
 * open is refused until the first shift is closed, and a close needs an active shift.
 */
#include "stub_fixture.h"

#include <QJsonDocument>

namespace {

class ShiftTest : public StubFixture
{
protected:
    void SetUp() override
    {
        StubFixture::SetUp();
        m_token = registerOwner("Ann Owner", "ann@shop.example", "ann");
    }

    QString m_token;
};

TEST_F(ShiftTest, OpenCloseAndHistory)
{
    const ApiReply opened = postJson("/api/v1/shifts/open", {{"cashInHand", 100}}, m_token);
    ASSERT_EQ(opened.status, 200) << opened.body;
    // Kept as a raw JSON value so that the close reply and the history entry can be compared with
    // it directly.
    const QJsonValue shiftId = opened.object().value("id");
    ASSERT_TRUE(shiftId.isDouble());
    EXPECT_EQ(opened.object().value("data").toObject().value("status").toString(), "active");

    // A conflict must not alter the running shift: the history check below still expects 100 as
    // the opening cash, not 50.
    const ApiReply again = postJson("/api/v1/shifts/open", {{"cashInHand", 50}}, m_token);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.object().value("success"), QJsonValue(false));

    // Neither order names a shift; both count because they are posted while it is open. 25.5 + 10
    // gives the total_sales of 35.5, and total_orders is 2.
    ASSERT_EQ(postJson("/api/v1/orders", {{"orderNumber", "ORD1"}, {"totalAmount", 25.5}}, m_token).status, 200);
    ASSERT_EQ(postJson("/api/v1/orders", {{"orderNumber", "ORD2"}, {"totalAmount", 10}}, m_token).status, 200);
    // The figures are consistent: 100 opening cash plus 35.5 in cash sales makes 135.5. The call
    // sends no shift id, so the reply's id shows which shift was closed.
    const ApiReply closed = postJson("/api/v1/shifts/close", {{"closingCash", 135.5}, {"cashSales", 35.5}}, m_token);
    ASSERT_EQ(closed.status, 200) << closed.body;
    EXPECT_EQ(closed.object().value("id"), shiftId);

    const QJsonArray history = get("/api/v1/shifts/history", m_token).array();
    // Asserted rather than expected, because first() must not be called on an empty array.
    ASSERT_EQ(history.size(), 1);
    const QJsonObject shift = history.first().toObject();
    EXPECT_EQ(shift.value("id"), shiftId);
    EXPECT_EQ(shift.value("user_id"), QJsonValue(tokenClaims(m_token).value("uid")));
    EXPECT_EQ(shift.value("user_name").toString(), "Ann Owner");
    EXPECT_EQ(shift.value("cash_in_hand"), QJsonValue(100));
    EXPECT_EQ(shift.value("closing_cash"), QJsonValue(135.5));
    EXPECT_EQ(shift.value("cash_sales"), QJsonValue(35.5));
    EXPECT_EQ(shift.value("total_sales"), QJsonValue(35.5));
    EXPECT_EQ(shift.value("total_orders"), QJsonValue(2));
    EXPECT_EQ(shift.value("status").toString(), "closed");
    EXPECT_TRUE(shift.value("start_time").isString());
    EXPECT_TRUE(shift.value("end_time").isString());
    EXPECT_TRUE(shift.value("created_at").isString());

    const ApiReply closeAgain = postJson("/api/v1/shifts/close", {{"closingCash", 1}, {"cashSales", 0}}, m_token);
    EXPECT_EQ(closeAgain.status, 404);
    // The amount is sent as text here and accepted, so a numeric string counts as a number in this
    // setup.
    EXPECT_EQ(postJson("/api/v1/shifts/open", {{"cashInHand", "50.0"}}, m_token).status, 200)
        << "a closed shift lets the user open the next";
}

// Sam belongs to Ann's tenant and Olga owns another, which separates the per-user rule from the
// per-tenant one.
TEST_F(ShiftTest, EachUserHasAShiftOfItsOwnWithinTheTenant)
{
    registerSubUser(m_token, "Sam Staff", "sam@shop.example", "sam");
    const QString staff = login("sam@shop.example");
    const QString otherOwner = registerOwner("Olga Other", "olga@shop.example", "olga");

    ASSERT_EQ(postJson("/api/v1/shifts/open", {{"cashInHand", 100}}, m_token).status, 200);
    ASSERT_EQ(postJson("/api/v1/shifts/open", {{"cashInHand", 20}}, staff).status, 200);
    // Sam's close must reach Sam's shift only; Ann's, opened earlier, is expected to remain
    // active.
    ASSERT_EQ(postJson("/api/v1/shifts/close", {{"closingCash", 20}, {"cashSales", 0}}, staff).status, 200);

    const QJsonArray history = get("/api/v1/shifts/history", m_token).array();
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].toObject().value("user_name").toString(), "Sam Staff") << "latest start first";
    EXPECT_EQ(history[0].toObject().value("status").toString(), "closed");
    EXPECT_EQ(history[1].toObject().value("status").toString(), "active");
    // Both users of the tenant get the identical list, not just their own shifts.
    EXPECT_EQ(get("/api/v1/shifts/history", staff).array(), history);

    EXPECT_TRUE(get("/api/v1/shifts/history", otherOwner).array().isEmpty());
    // Ann's shift is still active at this point, but Olga has none, so her close finds nothing and
    // leaves Ann's untouched.
    EXPECT_EQ(postJson("/api/v1/shifts/close", {{"closingCash", 1}, {"cashSales", 0}}, otherOwner).status, 404);
    EXPECT_EQ(get("/api/v1/shifts/history", m_token).array()[1].toObject().value("status").toString(), "active");
}

TEST_F(ShiftTest, AmountsMustBeNumbers)
{
    struct Case
    {
        const char* path;
        QJsonObject body;
    };
    // No shift is open during these cases, yet the close calls expect 422 rather than 404, so the
    // body is checked before the shift is looked up. A missing amount and a boolean are refused
    // just like a word.
    const Case cases[] = {
        {"/api/v1/shifts/open", {}},
        {"/api/v1/shifts/open", {{"cashInHand", "plenty"}}},
        {"/api/v1/shifts/close", {{"closingCash", 10}}},
        {"/api/v1/shifts/close", {{"closingCash", true}, {"cashSales", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QJsonDocument(c.body).toJson().toStdString());
        const ApiReply reply = postJson(c.path, c.body, m_token);
        EXPECT_EQ(reply.status, 422) << reply.body;
        EXPECT_EQ(reply.object().value("success"), QJsonValue(false));
    }
    EXPECT_TRUE(get("/api/v1/shifts/history", m_token).array().isEmpty());
}

} // namespace
