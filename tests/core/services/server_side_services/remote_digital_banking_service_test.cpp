/*
 * Tests the digital banking calls for accounts and transfers. The calls judge success in different
 * ways, and the tests are grouped by that. Fetching accounts depends on the status and a readable
 * list, creating an account or a transfer also needs a boolean true under success in the reply,
 * and update and delete answer a bool from the status alone. Refusals carry the raw reply body in
 * their message, whereas a time-out is an error for all five calls, including the two that answer
 * a bool.
 */
#include "core/services/server_side_services/remote_digital_banking_service.h"

#include "support/remote_service_cases.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace remote_cases;

namespace {

using Banking = RemoteDigitalBankingService;

// The balance is text, like the other values, and must reach the server as "1500.0" and not as the
// number 1500.
Banking::AccountValues easypaisa()
{
    return {"Easypaisa", "Shop Wallet", "03451234567", "1500.0"};
}

// The values are consistent: 1000.0 plus the fee of 20.0 gives the total of 1020.0. The last
// member, the description, is left unset so that the request test can check that it is sent as
// null.
Banking::TransactionValues cashOut()
{
    return {"12", "Cash Out", "1000.0", "20.0", "1020.0", QString("03009876543"), std::nullopt};
}

// The body expected for easypaisa(). It serves the create case as it stands and is the base for
// the update case, so it must change together with that function.
const QJsonObject kAccountBody{{"bankName", "Easypaisa"},
                               {"accountTitle", "Shop Wallet"},
                               {"accountNumber", "03451234567"},
                               {"balance", "1500.0"}};

// Checks path, token and body for each of the five calls. The amounts, the fee and the account id
// of the transfer are expected as text, not as numbers.
TEST(RemoteDigitalBankingServiceTest, RequestsCarryPathHeadersAndTextBodies)
{
    FakeVendorScope fake;
    fake.service().script("GET", "/api/v1/finance/accounts", 200, "[]");
    // The reply to a create needs success set to true even though this test looks only at the
    // request, because a bare {} would make the call fail.
    fake.service().script("POST", "/api/v1/finance/accounts", 200, R"({"success": true, "id": 12})");
    fake.service().script("PUT", "/api/v1/finance/accounts/12", 200, "{}");
    fake.service().script("DELETE", "/api/v1/finance/accounts/12", 200, "{}");
    fake.service().script("POST", "/api/v1/finance/digital-transactions", 200, R"({"success": true})");

    // An update sends the same four members as a create plus the status, so the shared body is
    // copied and extended, and the constant stays as it is.
    QJsonObject updateBody = kAccountBody;
    updateBody.insert("status", "0");
    expectRequests(
        fake.service(), "tok-5",
        {
            {"accounts", [] { await(Banking::getAccounts("tok-5")); }, "GET", "/api/v1/finance/accounts", {}, false},
            {"create account", [] { await(Banking::createAccount(easypaisa(), "tok-5")); }, "POST",
             "/api/v1/finance/accounts", kAccountBody},
            {"update account", [] { await(Banking::updateAccount(12, easypaisa(), "0", "tok-5")); }, "PUT",
             "/api/v1/finance/accounts/12", updateBody},
            {"delete account",
             [] { await(Banking::deleteAccount(12, "tok-5")); },
             "DELETE",
             "/api/v1/finance/accounts/12",
             {},
             false},
            // How the transfer was paid is never sent: both members are always there, always null.
            {"transfer", [] { await(Banking::createTransaction(cashOut(), "tok-5")); }, "POST",
             "/api/v1/finance/digital-transactions",
             QJsonObject{{"accountId", "12"},
                         {"type", "Cash Out"},
                         {"amount", "1000.0"},
                         {"fee", "20.0"},
                         {"totalAmount", "1020.0"},
                         {"customerPhone", "03009876543"},
                         {"description", QJsonValue::Null},
                         {"paymentMode", QJsonValue::Null},
                         {"feePaymentMethod", QJsonValue::Null}}},
        });
}

// The account list is returned as parsed, with the balance still the text "1500.00". Both creates
// return the whole reply object, including its success member.
TEST(RemoteDigitalBankingServiceTest, SuccessfulReplies)
{
    FakeVendorScope fake;
    const QByteArray accounts = R"([{"id":12,"bankName":"Easypaisa","balance":"1500.00"}])";
    fake.service().script("GET", "/api/v1/finance/accounts", 200, accounts);
    fake.service().script("POST", "/api/v1/finance/accounts", 200, R"({"success": true, "id": 12})");
    fake.service().script("POST", "/api/v1/finance/digital-transactions", 200, R"({"success": true, "id": 77})");

    EXPECT_EQ(await(Banking::getAccounts("t")), QJsonDocument::fromJson(accounts).array());
    EXPECT_EQ(await(Banking::createAccount(easypaisa(), "t")), (QJsonObject{{"success", true}, {"id", 12}}));
    EXPECT_EQ(await(Banking::createTransaction(cashOut(), "t")), (QJsonObject{{"success", true}, {"id", 77}}));
}

// The text after the prefix is the reply body exactly as received, spaces included: {"id": 3}
// gives "Create account failed: {"id": 3}". Building the message from re-encoded JSON would lose
// that spacing and break these cases.
TEST(RemoteDigitalBankingServiceTest, RefusalsCarryTheReplyBody)
{
    FakeVendorScope fake;
    // The lambdas delay each call until its case is run, and let several replies be tried against
    // the same call.
    const auto accounts = [] { return outcomeOf(Banking::getAccounts("t")); };
    const auto create = [] { return outcomeOf(Banking::createAccount(easypaisa(), "t")); };
    const auto transfer = [] { return outcomeOf(Banking::createTransaction(cashOut(), "t")); };
    // Used with status 200 and with 422. The message is the same in both cases, since either a
    // wrong status or a success that is not true leads to the refusal.
    const QByteArray refused = R"({"success": false, "message": "Account number already exists"})";
    // The text "true" is deliberately close to a valid reply: it shows that success is not
    // converted from text to a boolean.
    const QByteArray textTrue = R"({"success": "true", "id": 3})";
    // Both conditions are tested separately for the account create: 200 without a true success
    // fails, and so does 201 with one. An HTML body makes a difference too: the account fetch
    // reports a 502 page inside its message, while the creates, which decode first, end in a
    // decode error on a 500 page.
    runOutcomeCases(
        fake.service(),
        {
            {"accounts 500",
             "GET",
             "/api/v1/finance/accounts",
             {500, R"({"error":"db down"})"},
             accounts,
             posError(R"(Failed to fetch accounts: {"error":"db down"})")},
            {"accounts 502 html", "GET", "/api/v1/finance/accounts", html(502), accounts,
             posError("Failed to fetch accounts: <html><body>Bad gateway</body></html>")},
            {"accounts 200 html", "GET", "/api/v1/finance/accounts", html(200), accounts, decodeError()},
            {"create 200 success false",
             "POST",
             "/api/v1/finance/accounts",
             {200, refused},
             create,
             posError("Create account failed: " + QString::fromUtf8(refused))},
            // Only the boolean true counts.
            {"create 200 success as text",
             "POST",
             "/api/v1/finance/accounts",
             {200, textTrue},
             create,
             posError("Create account failed: " + QString::fromUtf8(textTrue))},
            {"create 200 without success",
             "POST",
             "/api/v1/finance/accounts",
             {200, R"({"id": 3})"},
             create,
             posError(R"(Create account failed: {"id": 3})")},
            {"create 201 success true",
             "POST",
             "/api/v1/finance/accounts",
             {201, R"({"success": true})"},
             create,
             posError(R"(Create account failed: {"success": true})")},
            {"create 200 list",
             "POST",
             "/api/v1/finance/accounts",
             {200, "[true]"},
             create,
             posError("Create account failed: [true]")},
            // The body is decoded before the status is looked at.
            {"create 500 html", "POST", "/api/v1/finance/accounts", html(500), create, decodeError()},
            {"transfer 422",
             "POST",
             "/api/v1/finance/digital-transactions",
             {422, refused},
             transfer,
             posError("Transaction failed: " + QString::fromUtf8(refused))},
            {"transfer 200 success false",
             "POST",
             "/api/v1/finance/digital-transactions",
             {200, refused},
             transfer,
             posError("Transaction failed: " + QString::fromUtf8(refused))},
            {"transfer 500 html", "POST", "/api/v1/finance/digital-transactions", html(500), transfer, decodeError()},
        });
}

// These two calls report a refusal as false, without an error or a message.
TEST(RemoteDigitalBankingServiceTest, UpdateAndDeleteAnswerByStatus)
{
    FakeVendorScope fake;
    struct Case
    {
        const char* name;
        QString method;
        // The two lambdas have different types, and std::function lets them share one table.
        std::function<bool()> call;
    };
    const std::vector<Case> cases = {
        {"update", "PUT", [] { return await(Banking::updateAccount(12, easypaisa(), "1", "t")); }},
        {"delete", "DELETE", [] { return await(Banking::deleteAccount(12, "t")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scripted body says success is false, yet 200 must still give true. This shows that
        // the body has no say in the answer, in contrast to the creates.
        expectTrueOnlyOn200(fake.service(), c.method, "/api/v1/finance/accounts/12", c.call, R"({"success": false})");
    }
}

// Update and delete belong here too: a refused status gives false, but a missing answer is an
// error, so a caller must handle both.
TEST(RemoteDigitalBankingServiceTest, TimeOutsFailEveryCall)
{
    FakeVendorScope fake(kTimeoutLimitMs);
    // Where a call reads its reply, the late answer holds a body that would otherwise be accepted,
    // so lateness is the only thing left that can fail it.
    runOutcomeCases(fake.service(),
                    {
                        {"accounts", "GET", "/api/v1/finance/accounts", late("[]"),
                         [] { return outcomeOf(Banking::getAccounts("t")); }, timeoutError()},
                        {"create", "POST", "/api/v1/finance/accounts", late(R"({"success":true})"),
                         [] { return outcomeOf(Banking::createAccount(easypaisa(), "t")); }, timeoutError()},
                        {"update", "PUT", "/api/v1/finance/accounts/12", late(),
                         [] { return outcomeOf(Banking::updateAccount(12, easypaisa(), "1", "t")); }, timeoutError()},
                        {"delete", "DELETE", "/api/v1/finance/accounts/12", late(),
                         [] { return outcomeOf(Banking::deleteAccount(12, "t")); }, timeoutError()},
                        {"transfer", "POST", "/api/v1/finance/digital-transactions", late(R"({"success":true})"),
                         [] { return outcomeOf(Banking::createTransaction(cashOut(), "t")); }, timeoutError()},
                    });
}

} // namespace
