/*
 * Runs the server with its strict setting on and checks that calls are accepted only in the exact
 * form expected: the right members, the right JSON types, the right number notation and the right
 * content type. The tests start from a body that is accepted, change one detail at a time through
 * with(), and expect 422 for the variants that break a rule. List sizes read back through
 * listSize() show whether a call stored anything. The owner is registered after the restart, so
 * the token comes from the strict server.
 */
#include "stub_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

class StrictTest : public StubFixture
{
protected:
    void SetUp() override
    {
        StubFixture::SetUp();
        ServerConfig config = defaultConfig();
        config.strict = true;
        restart(config);
        m_token = registerOwner("Ann Owner", "ann@shop.example", "ann");
    }

    // Counts the entries the list endpoint returns for the test's owner. The family is the path
    // below /api/v1/, so it may have several segments, as in "finance/sims".
    int listSize(const std::string& family) const { return int(get("/api/v1/" + family, m_token).array().size()); }

    QString m_token;
};

// A complete set of fields for creating a product. The values are all texts because they travel as
// form parts, where numbers have no type of their own and only their notation can be checked.
QJsonObject productFields()
{
    return {{"name", "Tea"},
            {"sku", "SKU-1"},
            {"category", "Drinks"},
            {"brand", "Acme"},
            {"purchasePrice", "10.0"},
            {"salePrice", "12.5"},
            {"margin", "0"},
            {"unit", "pcs"},
            {"quantity", "5"},
            {"quantityAlert", "2"},
            {"productType", "product"},
            {"status", "1"},
            {"createdBy", "1"},
            {"description", ""},
            {"discountValue", "0"}};
}

// Returns a changed copy; the object is taken by value, so the caller's base body stays usable for
// the next case. An undefined value removes the key, whereas a null value is stored as JSON null:
// for {"name", "status"}, passing Undefined for "status" leaves just {"name"}.
QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value)
{
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}

// The amounts are texts with a decimal point, unlike the cash movement below, whose amount is a
// JSON number.
QJsonObject simBody()
{
    return {{"name", "Jazz"},        {"number", "0300"},     {"balance", "100000.0"},
            {"loadAmount", "100.0"}, {"salePrice", "102.0"}, {"margin", "2.0"}};
}

// Serialises an object for send(), which takes the body as raw text and so lets a test pair it
// with a content type of its choice.
std::string jsonText(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

TEST_F(StrictTest, JsonCallsTakeTheirMembersInTheirTypes)
{
    struct Case
    {
        const char* label;
        const char* family;
        QJsonObject body;
        int status;
    };
    // These two bodies need opposite types: the category's status must be a text, the cash amount
    // a number. The cases swap each one to prove that neither is converted silently.
    const QJsonObject category{{"name", "Tea"}, {"status", "1"}};
    const QJsonObject cash{{"type", "cash_in"}, {"amount", 100000.0}, {"note", QJsonValue::Null}};
    // "1e+05" and "100000.0" denote the same amount, so that refusal is purely about notation.
    // Null is accepted for the SIM balance, but a member that is left out, such as the category's
    // status, is refused.
    const Case cases[] = {
        {"category as sent", "categories", category, 200},
        {"category status as a number", "categories", with(category, "status", 1), 422},
        {"category with an unknown member", "categories", with(category, "colour", "red"), 422},
        {"category without its status", "categories", with(category, "status", QJsonValue::Undefined), 422},
        {"SIM as sent", "finance/sims", simBody(), 200},
        {"SIM balance in exponent form", "finance/sims", with(simBody(), "balance", "1e+05"), 422},
        {"SIM balance as a number", "finance/sims", with(simBody(), "balance", 100000), 422},
        {"SIM balance null", "finance/sims", with(simBody(), "balance", QJsonValue::Null), 200},
        {"cash movement as sent", "finance/cash", cash, 200},
        {"cash amount as text", "finance/cash", with(cash, "amount", "100000.0"), 422},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Accepted cases add up within a family, so the size is taken anew before each call. For
        // categories it goes from 0 to 1 with the first case and must stay at 1 through the three
        // refusals.
        const int before = listSize(c.family);
        const ApiReply reply = postJson(std::string("/api/v1/") + c.family, c.body, m_token);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        // A refusal must also explain itself with a message that is not empty.
        if (c.status == 422) {
            EXPECT_FALSE(reply.object().value("message").toString().isEmpty());
        }
        EXPECT_EQ(listSize(c.family), before + (c.status == 200 ? 1 : 0));
    }
}

TEST_F(StrictTest, FormCallsTakeTextsInTheirNotation)
{
    struct Case
    {
        const char* label;
        QJsonObject fields;
        int status;
    };
    // Only the first case is accepted. The others show that a quantity takes no decimal point
    // although prices do, that status must be "1" rather than "true", and that even a zero
    // discount has to be sent.
    const Case cases[] = {
        {"as sent", productFields(), 200},
        {"price in exponent form", with(productFields(), "salePrice", "1e+05"), 422},
        {"quantity with a point", with(productFields(), "quantity", "5.0"), 422},
        {"status as a word", with(productFields(), "status", "true"), 422},
        {"an unknown field", with(productFields(), "colour", "red"), 422},
        {"no discount value", with(productFields(), "discountValue", QJsonValue::Undefined), 422},
    };
    // Running count of accepted products: it becomes 1 after the first case and must stay there,
    // so a refused form that was stored anyway fails at its own case.
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ApiReply reply = postForm("/api/v1/products", textFields(c.fields), m_token);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        stored += c.status == 200 ? 1 : 0;
        EXPECT_EQ(listSize("products"), stored);
    }
    // The update carries no "createdBy".
    const qint64 id = get("/api/v1/products", m_token).array().first().toObject().value("id").toInteger();
    const std::string one = "/api/v1/products/" + std::to_string(id);
    // The very fields that created the product are refused as an update because of "createdBy";
    // the next call removes just that field and succeeds.
    EXPECT_EQ(putForm(one, textFields(productFields()), m_token).status, 422);
    EXPECT_EQ(putForm(one, textFields(with(productFields(), "createdBy", QJsonValue::Undefined)), m_token).status, 200);
}

// Goes through send() because each case needs a body and content type that do not belong together,
// or do not suit the endpoint.
TEST_F(StrictTest, EachCallTakesItsOwnBodyKind)
{
    const httplib::Headers token = bearer(m_token);
    const QJsonObject category{{"name", "Tea"}, {"status", "1"}};
    struct Case
    {
        const char* label;
        const char* path;
        std::string body;
        std::string contentType;
    };
    // The category text is valid in itself, so its refusal rests on "text/plain" alone. The form
    // is written out by hand with the boundary "b", which must match the one in its content type.
    // "[1]" is valid JSON, but the call needs an object.
    const Case cases[] = {
        {"JSON text without its content type", "/api/v1/categories", jsonText(category), "text/plain"},
        {"a form where JSON travels", "/api/v1/categories",
         "--b\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nTea\r\n--b--\r\n",
         "multipart/form-data; boundary=b"},
        {"JSON where a form travels", "/api/v1/customers", jsonText({{"firstName", "Bilal"}}), "application/json"},
        {"a JSON list", "/api/v1/shifts/open", "[1]", "application/json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ApiReply reply = send("POST", c.path, c.body, c.contentType, token);
        EXPECT_EQ(reply.status, 422) << reply.body;
    }
    // Checks the two families whose create calls were refused above; neither may have gained an
    // entry.
    EXPECT_EQ(listSize("categories"), 0);
    EXPECT_EQ(listSize("customers"), 0);
}

TEST_F(StrictTest, AnOrderIsAnsweredWithItsOutcomeAlone)
{
    // A complete sale as the strict server accepts it: amounts are JSON numbers, absent references
    // are null rather than left out, and the item list may be empty.
    const QJsonObject order{{"id", 1},
                            {"serverId", QJsonValue::Null},
                            {"userId", 1},
                            {"orderNumber", "ORD-1"},
                            {"customerId", QJsonValue::Null},
                            {"customerName", "Walk-in"},
                            {"items", QJsonArray{}},
                            {"subtotal", 100000.0},
                            {"shipping", 0.0},
                            {"tax", 0.0},
                            {"discount", 0.0},
                            {"roundoff", 0.0},
                            {"totalAmount", 100000.0},
                            {"cashReceived", 100000.0},
                            {"changeAmount", 0.0},
                            {"paymentMethod", "cash"},
                            {"status", "completed"},
                            {"createdOn", "2026-03-15T10:00:00.000"},
                            {"isSynced", 0}};
    const ApiReply reply = postJson("/api/v1/orders", order, m_token);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.object().value("success"), QJsonValue(true));
    // The reply confirms success but returns neither an id nor the stored order, so a caller
    // cannot learn the id from it.
    EXPECT_FALSE(reply.object().contains("id"));
    EXPECT_FALSE(reply.object().contains("data"));
    // Posted again, it is still one sale.
    EXPECT_EQ(postJson("/api/v1/orders", order, m_token).status, 200);
    // Both posts were answered with 200, so a repeat counts as a success for the sender while the
    // list still holds a single order.
    EXPECT_EQ(listSize("orders"), 1);
    // The same total that passed as a number is refused as text, even for an order that is already
    // stored.
    EXPECT_EQ(postJson("/api/v1/orders", with(order, "totalAmount", "100000.0"), m_token).status, 422);
}

} // namespace
