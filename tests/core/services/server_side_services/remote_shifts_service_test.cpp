/*
 * Exercises opening a shift, closing it and reading the shift history against scripted HTTP
 * replies. Opening and closing hand back the server's JSON object, while the history becomes a
 * list of ShiftModel. Each test scripts the three routes first, runs the calls through await or
 * outcomeOf, and then compares the requests, results, errors or log lines. Refused statuses,
 * unreadable bodies and time-outs each have their own expected error.
 */
#include "core/services/server_side_services/remote_shifts_service.h"

#include "support/log_capture.h"
#include "support/remote_service_cases.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace remote_cases;

namespace {

// The first shift is closed and carries every value used here. The second is still active and
// leaves out the user name, the amounts and the end time, so it shows that those keys may be
// absent.
const char* const kHistory = R"([
  {"id": 5, "user_id": 2, "user_name": "Ali", "cash_in_hand": 100, "total_sales": 250.5, "total_orders": 3,
   "start_time": "2024-06-01T09:00:00", "end_time": "2024-06-01T17:00:00", "status": "closed",
   "created_at": "2024-06-01T09:00:00"},
  {"id": 6, "user_id": 3, "start_time": "2024-06-02T09:00:00", "status": "active",
   "created_at": "2024-06-02T09:00:00"}
])";

TEST(RemoteShiftServiceTest, RequestsCarryPathHeadersAndNumbers)
{
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/shifts/open", 200, R"({"id": 12})");
    fake.service().script("POST", "/api/v1/shifts/close", 200, "{}");
    fake.service().script("GET", "/api/v1/shifts/history", 200, "[]");

    // closeShift takes the cash sales first and the closing cash second. The amounts 400 and
    // 900.25 differ so that swapped arguments would end up under the wrong keys and fail.
    expectRequests(
        fake.service(), "tok-2",
        {
            {"open", [] { await(RemoteShiftService::openShift(150.5, "tok-2")); }, "POST", "/api/v1/shifts/open",
             QJsonObject{{"cashInHand", 150.5}}},
            // The close names no shift: the server closes the open one.
            {"close", [] { await(RemoteShiftService::closeShift(400, 900.25, "tok-2")); }, "POST",
             "/api/v1/shifts/close", QJsonObject{{"closingCash", 900.25}, {"cashSales", 400}}},
            {"history", [] { await(RemoteShiftService::getShiftHistory("tok-2")); }, "GET", "/api/v1/shifts/history"},
        },
        [](const Request& request) {
            // Amounts travel as JSON numbers, never as text.
            for (const QJsonValue& value : sentBody(request))
                EXPECT_TRUE(value.isDouble());
        });
}

TEST(RemoteShiftServiceTest, SuccessfulRepliesAndTheirDiagnosticLines)
{
    FakeVendorScope fake;
    LogCapture log;
    fake.service().script("POST", "/api/v1/shifts/open", 200, R"({"id": 12, "status": "active"})");
    fake.service().script("POST", "/api/v1/shifts/close", 200, R"({"message": "closed"})");
    fake.service().script("GET", "/api/v1/shifts/history", 200, kHistory);

    // The inner parentheses are required: the preprocessor does not treat braces as grouping and
    // would split the macro arguments at the commas of the object.
    EXPECT_EQ(await(RemoteShiftService::openShift(100, "t")), (QJsonObject{{"id", 12}, {"status", "active"}}));
    EXPECT_EQ(await(RemoteShiftService::closeShift(10, 110, "t")), (QJsonObject{{"message", "closed"}}));
    const QList<ShiftModel> shifts = await(RemoteShiftService::getShiftHistory("t"));

    // The expected shifts are read from the same text by ShiftModel::fromJson, which ties the
    // service to that reader. The literal checks further down would still notice a change in the
    // reader itself.
    const QJsonArray elements = QJsonDocument::fromJson(kHistory).array();
    // Stops on a wrong count, since at(1) must not be called on a shorter list.
    ASSERT_EQ(shifts.size(), 2);
    EXPECT_EQ(shifts.at(0), ShiftModel::fromJson(elements.at(0).toObject()));
    EXPECT_EQ(shifts.at(1), ShiftModel::fromJson(elements.at(1).toObject()));
    EXPECT_EQ(shifts.at(0).serverId, 5);
    // The id in the reply, 5, goes to serverId. The local id stays unset, because a shift read
    // from the server has no local row yet.
    EXPECT_EQ(shifts.at(0).id, std::nullopt);
    EXPECT_EQ(shifts.at(0).totalSales, 250.5);
    EXPECT_EQ(shifts.at(1).endTime, std::nullopt);
    // The reply has no such key: a shift that comes from the server counts as synchronised from
    // the start.
    EXPECT_EQ(shifts.at(1).isSynced, 1);

    for (const char* line : {"OPEN SHIFT STATUS: 200", "CLOSE SHIFT STATUS: 200", "SHIFT HISTORY STATUS: 200"})
        EXPECT_TRUE(log.contains(line)) << line;
}

// Three failures are kept apart: a refused status gives the operation's own message, a body of the
// wrong shape gives a decode error, and a history element lacking a required key gives a
// ReadError.
TEST(RemoteShiftServiceTest, RefusalsAndUnreadableReplies)
{
    FakeVendorScope fake;
    LogCapture log;
    // Each lambda performs a new call whenever it runs, so one definition serves several cases.
    const auto open = [] { return outcomeOf(RemoteShiftService::openShift(1, "t")); };
    const auto close = [] { return outcomeOf(RemoteShiftService::closeShift(1, 2, "t")); };
    const auto history = [] { return outcomeOf(RemoteShiftService::getShiftHistory("t")); };
    // A 200 is not enough for success. For the history even the valid JSON {} is a decode error,
    // because an array is needed. In the case without a user the first element is complete, yet it
    // is not returned on its own.
    runOutcomeCases(
        fake.service(),
        {
            {"open 400",
             "POST",
             "/api/v1/shifts/open",
             {400, R"({"message":"open already"})"},
             open,
             posError("Failed to open shift")},
            {"open 200 html", "POST", "/api/v1/shifts/open", html(200), open, decodeError()},
            {"close 404", "POST", "/api/v1/shifts/close", {404, "{}"}, close, posError("Failed to close shift")},
            {"close 200 html", "POST", "/api/v1/shifts/close", html(200), close, decodeError()},
            {"history 500",
             "GET",
             "/api/v1/shifts/history",
             {500, "{}"},
             history,
             posError("Failed to fetch shift history")},
            {"history 200 html", "GET", "/api/v1/shifts/history", html(200), history, decodeError()},
            {"history 200 object", "GET", "/api/v1/shifts/history", {200, "{}"}, history, decodeError()},
            // One unreadable element fails the whole history.
            {"history element without user",
             "GET",
             "/api/v1/shifts/history",
             {200, R"([{"id":1,"user_id":2,"start_time":"2024-06-01T09:00:00","status":"active",
                        "created_at":"2024-06-01T09:00:00"},
                       {"id":2,"start_time":"2024-06-01T09:00:00","status":"active",
                        "created_at":"2024-06-01T09:00:00"}])"},
             history,
             {"ReadError", {}}},
            {"history element not an object", "GET", "/api/v1/shifts/history", {200, "[3]"}, history, decodeError()},
        });
    // The status line is written for failed calls too, so the log shows the code behind an error.
    for (const char* line : {"OPEN SHIFT STATUS: 400", "CLOSE SHIFT STATUS: 404", "SHIFT HISTORY STATUS: 500"})
        EXPECT_TRUE(log.contains(line)) << line;
}

TEST(RemoteShiftServiceTest, TimeOutsFailTheCall)
{
    FakeVendorScope fake(kTimeoutLimitMs);
    // The history reply is given a valid body, [], so its failure can come only from the delay and
    // not from the content.
    runOutcomeCases(fake.service(),
                    {
                        {"open", "POST", "/api/v1/shifts/open", late(),
                         [] { return outcomeOf(RemoteShiftService::openShift(1, "t")); }, timeoutError()},
                        {"close", "POST", "/api/v1/shifts/close", late(),
                         [] { return outcomeOf(RemoteShiftService::closeShift(1, 2, "t")); }, timeoutError()},
                        {"history", "GET", "/api/v1/shifts/history", late("[]"),
                         [] { return outcomeOf(RemoteShiftService::getShiftHistory("t")); }, timeoutError()},
                    });
}

} // namespace
