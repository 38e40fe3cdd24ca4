/*
 * Exercises the cash transaction calls of the remote service against a scripted fake vendor
 * service. The create and list calls return the decoded reply and fail with an error, while the
 * delete reduces its result to a bool, so its failures are tested apart from the others. The tests
 * put scripted replies in place, make the calls, and then compare the recorded request or the
 * outcome. FakeVendorScope is created first in each test, because the calls take no service
 * argument and reach the fake through shared state.
 */
#include "core/services/server_side_services/remote_cash_transcation_service.h"

#include "support/log_capture.h"
#include "support/remote_service_cases.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace remote_cases;

namespace {

// Checks what goes out rather than what comes back. The two creates differ in the note: one is
// given as text, the other is std::nullopt and must still appear in the body as a JSON null
// instead of being dropped.
TEST(RemoteCashTransactionServiceTest, RequestsCarryPathHeadersAndBody)
{
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/finance/cash", 200, R"({"id": 4})");
    fake.service().script("GET", "/api/v1/finance/cash", 200, "[]");
    fake.service().script("DELETE", "/api/v1/finance/cash/4", 200, "{}");

    expectRequests(
        fake.service(), "tok-3",
        {
            {"cash in with a note",
             [] {
                 await(RemoteCashTransactionService::createCashTransaction("cash_in", 250, QString("float"), "tok-3"));
             },
             "POST", "/api/v1/finance/cash", QJsonObject{{"type", "cash_in"}, {"amount", 250}, {"note", "float"}}},
            {"cash out without a note",
             [] {
                 await(RemoteCashTransactionService::createCashTransaction("cash_out", 12.75, std::nullopt, "tok-3"));
             },
             "POST", "/api/v1/finance/cash",
             QJsonObject{{"type", "cash_out"}, {"amount", 12.75}, {"note", QJsonValue::Null}}},
            {"list", [] { await(RemoteCashTransactionService::getCashTransactions("tok-3")); }, "GET",
             "/api/v1/finance/cash"},
            {"delete", [] { await(RemoteCashTransactionService::deleteCashTransaction(4, "tok-3")); }, "DELETE",
             "/api/v1/finance/cash/4"},
        },
        [](const Request& request) {
            // The list and delete requests carry no body, so the type check applies only to the
            // creates. It makes sure the amount travels as a JSON number: 12.75 must not become
            // the text "12.75".
            if (!sentBody(request).isEmpty()) {
                EXPECT_TRUE(sentBody(request).value("amount").isDouble());
            }
        });
}

// The replies must come through unaltered, and success must leave no log line that contains
// STATUS.
TEST(RemoteCashTransactionServiceTest, SuccessfulRepliesWithoutDiagnosticLines)
{
    FakeVendorScope fake;
    LogCapture log;
    // The amount is text and the note is null here, so the comparison with the parsed reply below
    // shows that the list call hands back the raw rows without converting "50.00" to a number.
    const QByteArray list = R"([{"id":1,"type":"cash_in","amount":"50.00","note":null}])";
    fake.service().script("POST", "/api/v1/finance/cash", 200, R"({"id": 4, "type": "cash_in"})");
    fake.service().script("GET", "/api/v1/finance/cash", 200, list);
    fake.service().script("DELETE", "/api/v1/finance/cash/4", 200, "{}");

    EXPECT_EQ(await(RemoteCashTransactionService::createCashTransaction("cash_in", 5, std::nullopt, "t")),
              (QJsonObject{{"id", 4}, {"type", "cash_in"}}));
    EXPECT_EQ(await(RemoteCashTransactionService::getCashTransactions("t")), QJsonDocument::fromJson(list).array());
    EXPECT_TRUE(await(RemoteCashTransactionService::deleteCashTransaction(4, "t")));
    EXPECT_FALSE(log.contains("STATUS")) << log.lines().join("\n").toStdString();
}

TEST(RemoteCashTransactionServiceTest, RefusalsAndUnreadableReplies)
{
    FakeVendorScope fake;
    // Wrapped in a lambda so that the call starts when a case runs, not while the table is being
    // built. Both create cases share it.
    const auto create = [] {
        return outcomeOf(RemoteCashTransactionService::createCashTransaction("cash_in", 1, std::nullopt, "t"));
    };
    const auto list = [] { return outcomeOf(RemoteCashTransactionService::getCashTransactions("t")); };
    runOutcomeCases(fake.service(),
                    {
                        {"create 422",
                         "POST",
                         "/api/v1/finance/cash",
                         {422, R"({"errors":{}})"},
                         create,
                         posError("Failed to create cash transaction")},
                        {"create 200 html", "POST", "/api/v1/finance/cash", html(200), create, decodeError()},
                        {"list 500",
                         "GET",
                         "/api/v1/finance/cash",
                         {500, "{}"},
                         list,
                         posError("Failed to fetch cash transactions")},
                        {"list 200 html", "GET", "/api/v1/finance/cash", html(200), list, decodeError()},
                    });
}

// A delete has no error path for its caller: another status, a late reply and an unreachable
// endpoint must each give false. Even 201 counts as a failure, because only 200 is accepted.
TEST(RemoteCashTransactionServiceTest, TheDeleteAnswersFalseOnAnyFailure)
{
    FakeVendorScope fake(kTimeoutLimitMs);
    // Uses await directly instead of outcomeOf, so an exception that escaped the delete would fail
    // the test rather than be recorded as an outcome.
    const auto remove = [] { return await(RemoteCashTransactionService::deleteCashTransaction(9, "t")); };
    struct Case
    {
        const char* name;
        FakeVendorService::Answer answer;
    };
    const std::vector<Case> cases = {
        {"404", {404, "{}"}},
        {"500 html", html(500)},
        {"201", {201, "{}"}},
        {"time-out", late()},
    };
    for (const Case& c : cases) {
        // Scripts the same route again on each pass, so the answer must be replaced before
        // remove() is called.
        fake.service().script("DELETE", "/api/v1/finance/cash/9", c.answer);
        EXPECT_FALSE(remove()) << c.name;
    }

    // No network: nothing listens at the endpoint any more.
    RestClient::instance().setEndpoint(closedEndpoint());
    // This step has to stay last: once the endpoint is moved, calls no longer reach the fake
    // service scripted above.
    EXPECT_FALSE(remove());
}

// Unlike the delete, which swallows a time-out into false, create and list must let it reach the
// caller as a time-out error.
TEST(RemoteCashTransactionServiceTest, TimeOutsFailTheOtherCalls)
{
    FakeVendorScope fake(kTimeoutLimitMs);
    runOutcomeCases(
        fake.service(),
        {
            {"create", "POST", "/api/v1/finance/cash", late(),
             [] {
                 return outcomeOf(RemoteCashTransactionService::createCashTransaction("cash_in", 1, std::nullopt, "t"));
             },
             timeoutError()},
            {"list", "GET", "/api/v1/finance/cash", late("[]"),
             [] { return outcomeOf(RemoteCashTransactionService::getCashTransactions("t")); }, timeoutError()},
        });
}

} // namespace
