/*
 * Checks sign-in, registration, password change and the user list against scripted HTTP replies.
 * The three account calls always end in a result map in these tests: success with selected keys,
 * or success false with a message, even when the reply is unreadable or the connection fails. The
 * user list works the other way and throws on a bad reply. Tables of reply and expected map drive
 * the outcome tests, while separate tests look at the request bodies, the headers and the log.
 */
#include "core/services/server_side_services/remote_user_service.h"

#include "core/models/date_text.h"
#include "core/models/row_readers.h"
#include "support/log_capture.h"
#include "support/remote_service_cases.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using namespace remote_cases;

// Text that is not a JSON object yields an empty object without an error, so a typing mistake in
// an expected map shows up as a comparison with {}.
QJsonObject object(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

// The three account calls that answer a result map, each with the path it posts to.
struct AccountCall
{
    std::string name;
    QString path;
    std::function<QJsonObject()> run;
};

// Both passwords begin with pw-secret, the text the logging test searches for. New sample
// passwords need the same start, or that test would no longer notice them.
std::vector<AccountCall> accountCalls()
{
    // Each service object is a temporary that lives until the end of its full expression. await
    // therefore has to finish inside the same expression, as it does here.
    return {
        {"loginFromServer", "/api/v1/auth/login",
         [] { return await(RemoteUserService().loginFromServer("Owner@Shop.test", "pw-secret-1")); }},
        {"registerToServer", "/api/v1/auth/register",
         [] { return await(RemoteUserService().registerToServer("a@b.test", "Ann", "pw-secret-1", "owner", "ann")); }},
        {"changePasswordOnServer", "/api/v1/auth/change-password",
         [] { return await(RemoteUserService().changePasswordOnServer("pw-secret-1", "pw-secret-2", kToken)); }},
    };
}

// One reply to an account call and the result map the call must give for it.
struct ReplyCase
{
    const char* name;
    int status;
    QByteArray reply;
    QByteArray expected;
};

// Runs the call once per case, each with its own fake service, and compares the whole map. A
// surplus key therefore fails as much as a missing one, while the order of keys does not matter.
void expectResults(const QString& path, const std::function<QJsonObject()>& call, const std::vector<ReplyCase>& cases)
{
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeVendorScope fake;
        fake.service().script("POST", path, c.status, c.reply);
        EXPECT_EQ(call(), object(c.expected));
    }
}

TEST(RemoteUserServiceTest, SignInSendsTheIdentifierInLowerCaseWithoutToken)
{
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/auth/login", 200,
                          R"({"success":true,"token":"jwt-1","user":{"id":9,"name":"Ann","role":"owner"},"extra":1})");
    const QJsonObject result = await(RemoteUserService().loginFromServer("Ann.Owner@Shop.TEST", "Pass Word"));

    const auto request = fake.service().lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/v1/auth/login");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "");
    EXPECT_EQ(request.json(), (QVariantMap{{"email", "ann.owner@shop.test"}, {"password", "Pass Word"}}));

    // The reply also held a key named extra. It is gone from the result, since only chosen keys
    // are copied.
    EXPECT_EQ(result, object(R"({"success":true,"token":"jwt-1","user":{"id":9,"name":"Ann","role":"owner"}})"));
}

// Sign-in succeeds only with status 200 and a success that is the JSON value true; the text "true"
// or a 201 counts as a refusal. The message of a refusal is taken from message, then from error,
// then from the fixed text.
TEST(RemoteUserServiceTest, SignInOutcomes)
{
    // With {"message":null,"error":"Blocked"} the null counts as missing, so the answer is
    // "Blocked". On success, a user that is null in the reply stays in the map as null, while an
    // absent token or user adds no key.
    expectResults(
        "/api/v1/auth/login", [] { return await(RemoteUserService().loginFromServer("ann", "pw")); },
        {
            {"success", 200, R"({"success":true,"token":"t","user":null})",
             R"({"success":true,"token":"t","user":null})"},
            {"success without token or user", 200, R"({"success":true})", R"({"success":true})"},
            {"success as text with a message", 200, R"({"success":"true","message":"Verify first"})",
             R"({"success":false,"message":"Verify first"})"},
            {"success as text without message", 200, R"({"success":"true","token":"t"})",
             R"({"success":false,"message":"Login failed"})"},
            {"success false", 200, R"({"success":false,"message":"Wrong password"})",
             R"({"success":false,"message":"Wrong password"})"},
            {"refused with a message", 401, R"({"message":"Invalid credentials","error":"E1"})",
             R"({"success":false,"message":"Invalid credentials"})"},
            {"refused with an error only", 401, R"({"error":"Account locked"})",
             R"({"success":false,"message":"Account locked"})"},
            {"refused with a null message", 403, R"({"message":null,"error":"Blocked"})",
             R"({"success":false,"message":"Blocked"})"},
            {"refused with neither", 401, R"({"success":false})", R"({"success":false,"message":"Login failed"})"},
            {"success true on another status", 201, R"({"success":true,"token":"t"})",
             R"({"success":false,"message":"Login failed"})"},
            {"message passed on unchecked", 422, R"({"message":["a","b"]})",
             R"({"success":false,"message":["a","b"]})"},
        });
}

// Registration accepts 200 and 201 but not 202. Unlike the sign-in cases, a success here may carry
// the server's message along with the token and user.
TEST(RemoteUserServiceTest, RegistrationOutcomes)
{
    // When both texts are present, message wins: "Invalid role" is returned and the error "E" is
    // dropped. An empty object with status 500 falls through to "Registration failed".
    expectResults(
        "/api/v1/auth/register",
        [] { return await(RemoteUserService().registerToServer("a@b.test", "Ann", "pw", "owner", "ann")); },
        {
            {"created", 201, R"({"success":true,"token":"t1","user":{"id":4},"message":"Welcome","other":2})",
             R"({"success":true,"token":"t1","user":{"id":4},"message":"Welcome"})"},
            {"accepted with 200", 200, R"({"success":true,"user":{"id":5}})", R"({"success":true,"user":{"id":5}})"},
            {"turned down with an error only", 200, R"({"success":false,"error":"Email taken"})",
             R"({"success":false,"message":"Email taken"})"},
            {"turned down with a message", 422, R"({"success":false,"message":"Invalid role","error":"E"})",
             R"({"success":false,"message":"Invalid role"})"},
            {"turned down with neither", 500, R"({})", R"({"success":false,"message":"Registration failed"})"},
            {"success as text", 201, R"({"success":"true"})", R"({"success":false,"message":"Registration failed"})"},
            {"success on another status", 202, R"({"success":true})",
             R"({"success":false,"message":"Registration failed"})"},
        });
}

TEST(RemoteUserServiceTest, OwnerRegistrationCarriesNoTokenAndANullParent)
{
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/auth/register", 201, R"({"success":true})");
    // The parent and the token are left out of the arguments, so their defaults decide what an
    // owner's registration sends.
    await(RemoteUserService().registerToServer("Ann@Shop.test", "Ann Lee", "Secret 1", "owner", "ann"));

    const auto request = fake.service().lastRequest();
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "");
    // A QVariantMap keeps its keys sorted, so the list below is alphabetical and says nothing
    // about the order in the request.
    const QVariantMap body = request.json();
    // Every key is sent; the e-mail is not lower-cased here.
    EXPECT_EQ(body.keys(), QStringList({"email", "name", "parentId", "password", "role", "username"}));
    EXPECT_EQ(body.value("name"), "Ann Lee");
    EXPECT_EQ(body.value("username"), "ann");
    EXPECT_EQ(body.value("email"), "Ann@Shop.test");
    EXPECT_EQ(body.value("password"), "Secret 1");
    EXPECT_EQ(body.value("role"), "owner");
    // value also gives a null for a key that is absent. Only together with the key list above does
    // this show that parentId was sent as null.
    EXPECT_TRUE(body.value("parentId").isNull());
}

TEST(RemoteUserServiceTest, SubUserRegistrationCarriesTheTokenAndTheParent)
{
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/auth/register", 200, R"({"success":true,"user":{"id":12}})");
    // The last two arguments are the parent's id and the token. Passing them is all that separates
    // this registration from that of an owner.
    const QJsonObject result =
        await(RemoteUserService().registerToServer("s@shop.test", "Sam", "pw", "staff", "", 3, kToken));
    EXPECT_EQ(result.value("user").toObject().value("id").toInteger(), 12);

    const auto request = fake.service().lastRequest();
    EXPECT_EQ(request.header("Authorization"), "Bearer tok-7");
    EXPECT_EQ(request.json().value("parentId").toLongLong(), 3);
    // The empty user name given to the call is sent as an empty text.
    EXPECT_EQ(request.json().value("username"), "");
}

TEST(RemoteUserServiceTest, PasswordChangeSendsSnakeCaseKeysWithTheToken)
{
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/auth/change-password", 200, R"({"status":true,"message":"Changed"})");
    LogCapture log;
    // The answer of a successful change holds success alone: the server's "Changed" is not passed
    // on.
    EXPECT_EQ(await(RemoteUserService().changePasswordOnServer("old-pw", "new-pw", kToken)),
              object(R"({"success":true})"));

    const auto request = fake.service().lastRequest();
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer tok-7");
    // The caller gives the new password once, and the service fills the confirmation with the same
    // value.
    EXPECT_EQ(request.json(), (QVariantMap{{"current_password", "old-pw"},
                                           {"new_password", "new-pw"},
                                           {"new_password_confirmation", "new-pw"}}));
    // The bare status code is the one diagnostic line.
    EXPECT_EQ(log.lines(), QStringList{"200"});
}

// This call judges by the key status, not success: a reply with {"success":true} is a failure
// here. The status must be the JSON value true and the HTTP code 200.
TEST(RemoteUserServiceTest, PasswordChangeOutcomes)
{
    // Only message is used for the text of a failure. The error "Bad" is ignored and "Failed"
    // returned, unlike at sign-in and registration, where error is the second choice.
    expectResults(
        "/api/v1/auth/change-password",
        [] { return await(RemoteUserService().changePasswordOnServer("a", "b", kToken)); },
        {
            {"success true but no status, with a message", 200, R"({"success":true,"message":"Not changed"})",
             R"({"success":false,"message":"Not changed"})"},
            {"success true but no status, no message", 200, R"({"success":true})",
             R"({"success":false,"message":"Failed"})"},
            {"status as text", 200, R"({"status":"true"})", R"({"success":false,"message":"Failed"})"},
            {"status true on another status", 201, R"({"status":true})", R"({"success":false,"message":"Failed"})"},
            {"refused with a message", 422, R"({"status":false,"message":"Current password is wrong"})",
             R"({"success":false,"message":"Current password is wrong"})"},
            {"refused with an error only", 400, R"({"error":"Bad"})", R"({"success":false,"message":"Failed"})"},
        });
}

// A reply that is not a JSON object is reported like a broken connection, whatever its status. The
// 502 page thus gives a network error, while a 401 with a JSON object gives the ordinary refusal
// text.
TEST(RemoteUserServiceTest, AccountCallsTurnAnHtmlPageIntoANetworkError)
{
    for (const AccountCall& call : accountCalls()) {
        // The array [1,2] is valid JSON, but the calls need an object, so it belongs with the HTML
        // pages and the empty body.
        for (const auto& [status, body] :
             std::vector<std::pair<int, QByteArray>>{{200, "<html><body>Bad gateway</body></html>"},
                                                     {502, "<html>502</html>"},
                                                     {200, "[1,2]"},
                                                     {200, ""}}) {
            SCOPED_TRACE(call.name + " " + body.toStdString());
            FakeVendorScope fake;
            fake.service().script("POST", call.path, {status, body, 0, "text/html"});
            const QJsonObject result = call.run();
            // Compared as a JSON value, so an absent key, which reads as undefined, would not pass
            // for false.
            EXPECT_EQ(result.value("success"), QJsonValue(false));
            // Only the prefix is fixed, as the rest of the text depends on what went wrong.
            EXPECT_TRUE(result.value("message").toString().startsWith("Network error: "))
                << result.value("message").toString().toStdString();
            EXPECT_EQ(result.keys(), QStringList({"message", "success"}));
        }
    }
}

TEST(RemoteUserServiceTest, AccountCallsTurnATimeOutIntoANetworkError)
{
    for (const AccountCall& call : accountCalls()) {
        SCOPED_TRACE(call.name);
        FakeVendorScope fake(kTimeoutLimitMs);
        // The late body sets both success and status to true, so on time it would satisfy
        // whichever key a call reads. The failure therefore comes from the delay.
        fake.service().script("POST", call.path, late(R"({"success":true,"status":true})"));
        const QJsonObject result = call.run();
        EXPECT_EQ(result.value("success"), QJsonValue(false));
        const QString message = result.value("message").toString();
        EXPECT_TRUE(message.startsWith("Network error: Request timed out")) << message.toStdString();
        // The message names the limit in milliseconds, so this literal has to follow
        // kTimeoutLimitMs.
        EXPECT_TRUE(message.contains("200 ms")) << message.toStdString();
    }
}

TEST(RemoteUserServiceTest, AccountCallsTurnALostConnectionIntoANetworkError)
{
    // Points the shared client at an endpoint where nothing listens. No fake service is opened,
    // since no request is meant to be answered. The setting belongs to the single RestClient
    // instance and so holds for all three calls.
    RestClient::instance().setEndpoint(closedEndpoint());
    for (const AccountCall& call : accountCalls()) {
        SCOPED_TRACE(call.name);
        const QJsonObject result = call.run();
        EXPECT_EQ(result.value("success"), QJsonValue(false));
        EXPECT_TRUE(result.value("message").toString().startsWith("Network error: "));
    }
}

TEST(RemoteUserServiceTest, AccountCallsNeverLogPasswordsOrTokens)
{
    // Opened before both loops, so that it gathers the lines of the refused calls and of the
    // timed-out ones.
    LogCapture log;
    for (const AccountCall& call : accountCalls()) {
        FakeVendorScope fake;
        // The refusal itself contains a token, so the search below also covers secrets that come
        // from the server and not only those the caller passed in.
        fake.service().script("POST", call.path, 401,
                              R"({"success":false,"token":"jwt-secret-9","message":"no","status":false})");
        call.run();
    }
    // The second round takes the path where an error text is made from a time-out, which could
    // bring other lines into the log.
    for (const AccountCall& call : accountCalls()) {
        FakeVendorScope fake(kTimeoutLimitMs);
        fake.service().script("POST", call.path, late());
        call.run();
    }
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains("pw-secret")) << line.toStdString();
        EXPECT_FALSE(line.contains("jwt-secret")) << line.toStdString();
        EXPECT_FALSE(line.contains(kToken)) << line.toStdString();
    }
}

TEST(RemoteUserServiceTest, UserListRequestAndUsers)
{
    FakeVendorScope fake;
    // The two users differ in what they carry: the first has a null parent, a password and a
    // status of 0, the second has a parent but no user name.
    fake.service().script("GET", "/api/v1/auth/users", 200, R"({"users":[
        {"id":1,"parentId":null,"name":"Ann","username":"ann","email":"ann@shop.test","role":"owner",
         "createdOn":"2026-01-05T08:30:00.000Z","password":"ignored","status":0},
        {"id":2,"parentId":1,"name":"Sam","email":"sam@shop.test","role":"staff","createdOn":"2026-02-01T09:00:00"}
    ]})");
    const QList<User> users = await(RemoteUserService::getUsers(kToken));

    const auto request = fake.service().lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.header("Authorization"), "Bearer tok-7");
    EXPECT_EQ(request.header("Content-Type"), "application/json");

    // Ends the test on a wrong count, because the indexed reads below need two elements.
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[0].serverId, 1);
    EXPECT_EQ(users[0].parentId, std::nullopt);
    EXPECT_EQ(users[0].name, "Ann");
    EXPECT_EQ(users[0].username, "ann");
    EXPECT_EQ(users[0].email, "ann@shop.test");
    EXPECT_EQ(users[0].role, "owner");
    // The trailing Z marks the text as UTC, so the expected moment is built in UTC too. With local
    // time the check would depend on the machine's time zone.
    EXPECT_EQ(users[0].createdOn, QDateTime(QDate(2026, 1, 5), QTime(8, 30), Qt::UTC));
    EXPECT_EQ(users[1].serverId, 2);
    EXPECT_EQ(users[1].parentId, 1);
    // An absent user name is allowed and leaves the field unset, whereas a missing name, e-mail,
    // role or creation date makes the list fail in the next test.
    EXPECT_EQ(users[1].username, std::nullopt);
    EXPECT_EQ(users[1].role, "staff");
    for (const User& user : users) {
        // Whatever the server sends, a listed user has no password, is active and is synchronised.
        EXPECT_TRUE(user.password.isEmpty());
        // The first user came with status 0, so true here shows that the server's value is not
        // taken over.
        EXPECT_TRUE(user.status);
        EXPECT_EQ(user.isSynced, 1);
        EXPECT_EQ(user.id, std::nullopt);
    }

    // Scripting the same route again changes the reply for the next call. An empty array is a
    // valid answer and gives an empty list, not an error.
    fake.service().script("GET", "/api/v1/auth/users", 200, R"({"users":[]})");
    EXPECT_TRUE(await(RemoteUserService::getUsers(kToken)).isEmpty());
}

// One unusable element makes the call throw, so a caller does not receive a shortened list that
// looks complete.
TEST(RemoteUserServiceTest, UserListFailsAsAWhole)
{
    // A valid user placed before each bad one: a service that skipped bad elements would return
    // this one and fail the test. Its date has no time part, which is accepted.
    const QByteArray good = R"({"id":1,"name":"Ann","email":"a@s.t","role":"owner","createdOn":"2026-01-05"})";
    // Each user object departs from a valid one in a single point, so a case that stops throwing
    // names the rule that was lost. Leaving out parentId is not a fault, and neither is leaving
    // out username.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"missing createdOn", R"({"id":2,"name":"Sam","email":"s@s.t","role":"staff"})"},
        {"missing name", R"({"id":2,"email":"s@s.t","role":"staff","createdOn":"2026-01-05"})"},
        {"missing email", R"({"id":2,"name":"Sam","role":"staff","createdOn":"2026-01-05"})"},
        {"missing role", R"({"id":2,"name":"Sam","email":"s@s.t","createdOn":"2026-01-05"})"},
        {"null name", R"({"id":2,"name":null,"email":"s@s.t","role":"staff","createdOn":"2026-01-05"})"},
        {"id as text", R"({"id":"2","name":"Sam","email":"s@s.t","role":"staff","createdOn":"2026-01-05"})"},
        {"username as number",
         R"({"id":2,"name":"Sam","username":5,"email":"s@s.t","role":"staff","createdOn":"2026-01-05"})"},
        {"createdOn unreadable", R"({"id":2,"name":"Sam","email":"s@s.t","role":"staff","createdOn":"soon"})"},
        {"element not an object", R"(17)"},
    };
    for (const auto& [name, element] : cases) {
        SCOPED_TRACE(name);
        FakeVendorScope fake;
        fake.service().script("GET", "/api/v1/auth/users", 200, R"({"users":[)" + good + "," + element + "]}");
        // The bad element comes second in the array, as in {"users":[good,17]}. The ReadError
        // reaches the caller unchanged and is not turned into a result map as in the account
        // calls.
        EXPECT_THROW(await(RemoteUserService::getUsers(kToken)), rows::ReadError);
    }
    // A users value that is null, absent or an object is an error and is not read as an empty
    // list.
    for (const char* reply : {R"({"users":null})", R"({})", R"({"users":{}})"}) {
        SCOPED_TRACE(reply);
        FakeVendorScope fake;
        fake.service().script("GET", "/api/v1/auth/users", 200, reply);
        EXPECT_THROW(await(RemoteUserService::getUsers(kToken)), rows::ReadError);
    }
}

TEST(RemoteUserServiceTest, UserListByTheFamilyTable)
{
    // Describes the list call as one row for the shared helpers. The last members, which the
    // supplier rows do fill in, are left to their defaults.
    const Operation list{"getUsers",
                         "GET",
                         "/api/v1/auth/users",
                         R"({"users":[{"id":1,"name":"Ann","email":"a@s.t","role":"owner","createdOn":"2026-01-05"}]})",
                         [] {
                             const QList<User> users = await(RemoteUserService::getUsers(kToken));
                             // With a count other than one, the count itself becomes the result.
                             // An empty list gives "0" against the expected "Ann", so the failure
                             // shows the count and users[0] is not read out of range.
                             return users.size() == 1 ? users[0].name : QString::number(users.size());
                         },
                         "Ann",
                         "Failed to fetch users"};
    expectSuccess(list);
    expectRefusals(list);
    expectNonJsonSuccess(list);
    expectTimeout(list);
}

} // namespace
