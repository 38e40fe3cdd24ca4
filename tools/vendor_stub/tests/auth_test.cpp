/*
 * Drives the account calls of the service end to end: registration, login, token checks,
 * sub-users, password change and permissions. A test registers its accounts through the fixture's
 * helpers, passes the token it gets to later calls, and reads the uid and oid claims to learn
 * which account and which tenant the token stands for. Refusals run as tables of cases under
 * SCOPED_TRACE, so a failure names its row and the remaining rows still run. The same addresses
 * and user names return from test to test, so each test needs a service without the accounts of
 * the one before.
 */
#include "stub_fixture.h"

#include "iso_time.h"
#include "jwt_codec.h"

#include <QJsonArray>

namespace {

// Adds nothing to StubFixture; the subclass gives these tests a suite name of their own.
class AuthTest : public StubFixture
{
};

// A complete owner registration, so that a refusal case can spoil one member and leave the rest
// valid. The parent id is sent as an explicit null; a number there asks for a sub-user instead.
QJsonObject ownerBody(const QString& email, const QString& username, const QString& password = "secret123")
{
    return QJsonObject{{"name", "Ann Owner"},  {"username", username}, {"email", email},
                       {"password", password}, {"role", "owner"},      {"parentId", QJsonValue::Null}};
}

// The address goes in with capitals and is expected back exactly as typed, although lookups ignore
// case.
TEST_F(AuthTest, OwnerRegistrationAnswersTokenAndOwnerWithoutVerifier)
{
    const ApiReply reply = postJson("/api/v1/auth/register", ownerBody("Ann@Shop.example", "ann"));

    ASSERT_EQ(reply.status, 201) << reply.body;
    const QJsonObject body = reply.object();
    EXPECT_EQ(body.value("success"), QJsonValue(true));
    EXPECT_FALSE(body.value("message").toString().isEmpty());
    // Two dots separate the three parts of a signed JWT: header, payload and signature.
    EXPECT_EQ(body.value("token").toString().count('.'), 2);
    const QJsonObject user = body.value("user").toObject();
    EXPECT_TRUE(user.value("id").isDouble());
    // A missing member would be undefined, for which isNull() is false, so this also requires that
    // parentId is present.
    EXPECT_TRUE(user.value("parentId").isNull());
    EXPECT_EQ(user.value("name").toString(), "Ann Owner");
    EXPECT_EQ(user.value("email").toString(), "Ann@Shop.example");
    EXPECT_EQ(user.value("username").toString(), "ann");
    EXPECT_EQ(user.value("role").toString(), "owner");
    EXPECT_FALSE(user.value("createdOn").toString().isEmpty());
    // The raw text is searched rather than one member, so an encoded Argon2 hash would be noticed
    // wherever in the reply it appeared.
    EXPECT_EQ(reply.body.find("argon2"), std::string::npos) << "the verifier never leaves the service";
}

// Both identifiers are registered with capitals and used in lower case, which shows that login
// matches them without regard to case.
TEST_F(AuthTest, LoginByEmailOrUsernameAnswersTokenThatExpires)
{
    const QString registered = registerOwner("Ann Owner", "Ann@Shop.example", "AnnShop");
    const qint64 ownerId = tokenClaims(registered).value("uid").toInteger();

    for (const QString identifier : {"ann@shop.example", "annshop"}) {
        SCOPED_TRACE(identifier.toStdString());
        // Taken before the request to give the lower bound for the expiry. The clock may tick
        // while the call runs: with a start at 1000 and a reading of 1001 afterwards, exp may be
        // 1000 or 1001 plus tokenLifetime.
        const qint64 before = IsoTime::nowSeconds();
        // The member is named "email" even when it carries the username; login has one field for
        // both.
        const ApiReply reply =
            postJson("/api/v1/auth/login", QJsonObject{{"email", identifier}, {"password", "secret123"}});
        ASSERT_EQ(reply.status, 200) << reply.body;
        const QJsonObject body = reply.object();
        EXPECT_EQ(body.value("success"), QJsonValue(true));
        EXPECT_EQ(body.value("user").toObject().value("id").toInteger(), ownerId);
        EXPECT_EQ(body.value("user").toObject().value("role").toString(), "owner");

        const QJsonObject claims = tokenClaims(body.value("token").toString());
        // Checked first because toInteger() turns a missing or non-numeric claim into 0, which
        // would give a misleading failure in the range checks below.
        ASSERT_TRUE(claims.value("exp").isDouble());
        EXPECT_GE(claims.value("exp").toInteger(), before + tokenLifetime);
        EXPECT_LE(claims.value("exp").toInteger(), IsoTime::nowSeconds() + tokenLifetime);
        EXPECT_EQ(claims.value("uid").toInteger(), ownerId);
        // An owner is the head of their own tenant, so oid equals uid here; for a sub-user the two
        // differ.
        EXPECT_EQ(claims.value("oid").toInteger(), ownerId);
        EXPECT_EQ(get("/api/v1/products", body.value("token").toString()).status, 200);
    }
}

// Failed credentials answer 401, while a body that lacks usable credentials answers 422.
TEST_F(AuthTest, LoginRefusalsAnswerJsonWithMessage)
{
    registerOwner("Ann Owner", "ann@shop.example", "ann");
    struct Case
    {
        const char* name;
        QJsonObject body;
        int status;
        const char* message;
    };
    // A wrong password and an unknown account must give the same status and the same text, so the
    // reply does not tell whether an address is registered. The number 5 as identifier counts as
    // missing, not as the text "5".
    const Case cases[] = {
        {"wrong password",
         {{"email", "ann@shop.example"}, {"password", "wrong-one"}},
         401,
         "Invalid email or password"},
        {"unknown account",
         {{"email", "bob@shop.example"}, {"password", "secret123"}},
         401,
         "Invalid email or password"},
        {"no password", {{"email", "ann@shop.example"}}, 422, "Email and password are required"},
        {"identifier not text", {{"email", 5}, {"password", "secret123"}}, 422, "Email and password are required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ApiReply reply = postJson("/api/v1/auth/login", c.body);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        EXPECT_EQ(reply.object().value("success"), QJsonValue(false));
        EXPECT_EQ(reply.object().value("message").toString(), c.message);
        EXPECT_FALSE(reply.object().contains("token"));
    }
}

// Conflicts answer 409, invalid members 422, a sub-user request without a token 401 and a body
// that is not JSON 400.
TEST_F(AuthTest, RegistrationRefusalsKeepAccountsUnchanged)
{
    const QString token = registerOwner("Ann Owner", "ann@shop.example", "ann");
    struct Case
    {
        const char* name;
        QJsonObject body;
        int status;
        const char* message;
    };
    QJsonObject withParent = ownerBody("carl@shop.example", "carl");
    // The body is otherwise valid, so the number alone turns it into a sub-user request, which
    // needs a token.
    withParent.insert("parentId", 1);
    QJsonObject noName = ownerBody("dina@shop.example", "dina");
    // Blanks alone must count as no name, so a plain check for an empty string would not be
    // enough.
    noName.insert("name", "  ");
    // Each row has one fault. The conflict rows repeat one identifier in another case and keep the
    // other one new, so the message shows which was found. "12345" is one character short of the
    // minimum of 6. Bob's address and username recur because every row that uses them is refused;
    // if one were accepted, later rows would meet a conflict instead.
    const Case cases[] = {
        {"e-mail taken in another case", ownerBody("ANN@shop.example", "ann2"), 409, "Email already registered"},
        {"username taken in another case", ownerBody("new@shop.example", "ANN"), 409, "Username already taken"},
        {"short password", ownerBody("bob@shop.example", "bob", "12345"), 422,
         "The password must have at least 6 characters"},
        {"malformed e-mail", ownerBody("bob.shop.example", "bob"), 422, "The email address is not valid"},
        {"blank in username", ownerBody("bob@shop.example", "bob smith"), 422,
         "The username may not contain blanks or \"@\""},
        {"owner without e-mail", ownerBody("", "bob"), 422, "The email address is required"},
        {"missing name", noName, 422, "The name is required"},
        {"parent id without token", withParent, 401, "Registering a sub-user needs the owner's token"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ApiReply reply = postJson("/api/v1/auth/register", c.body);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        EXPECT_EQ(reply.object().value("success"), QJsonValue(false));
        EXPECT_EQ(reply.object().value("message").toString(), c.message);
    }
    // The failure to parse must still be answered with a JSON object, even though the request was
    // HTML.
    const ApiReply notJson = send("POST", "/api/v1/auth/register", "<html>", "text/html", {});
    EXPECT_EQ(notJson.status, 400);
    EXPECT_EQ(notJson.object().value("success"), QJsonValue(false));

    // Ann is still the sole account in the list that her token can read.
    EXPECT_EQ(get("/api/v1/auth/users", token).object().value("users").toArray().size(), 1);
}

// The bodies are empty objects and the ids name records that this test has not created, so a 401
// on each row shows that the token is checked before the body or the record. A route is covered
// here only when it is listed.
TEST_F(AuthTest, EveryProtectedCallWithoutTokenAnswers401)
{
    const std::pair<const char*, const char*> calls[] = {
        {"GET", "/api/v1/auth/users"},
        {"POST", "/api/v1/auth/change-password"},
        {"POST", "/api/v1/permissions"},
        {"GET", "/api/v1/permissions/1"},
        {"GET", "/api/v1/products"},
        {"POST", "/api/v1/products"},
        {"PUT", "/api/v1/products/1"},
        {"DELETE", "/api/v1/products/1"},
        {"GET", "/api/v1/categories"},
        {"GET", "/api/v1/customers"},
        {"GET", "/api/v1/suppliers"},
        {"POST", "/api/v1/employees"},
        {"GET", "/api/v1/purchases"},
        {"POST", "/api/v1/barcodes/bulk"},
        {"DELETE", "/api/v1/barcodes/1"},
        {"POST", "/api/v1/orders"},
        {"GET", "/api/v1/orders"},
        {"POST", "/api/v1/shifts/open"},
        {"POST", "/api/v1/shifts/close"},
        {"GET", "/api/v1/shifts/history"},
        {"POST", "/api/v1/finance/cash"},
        {"GET", "/api/v1/finance/sims"},
        {"PUT", "/api/v1/finance/sim-packages/1"},
        {"GET", "/api/v1/finance/accounts"},
        {"POST", "/api/v1/finance/digital-transactions"},
        {"GET", "/api/v1/settings"},
        {"POST", "/api/v1/settings/business"},
        {"POST", "/api/v1/settings/receipt"},
        {"POST", "/api/v1/settings/tax"},
        {"POST", "/api/v1/settings/security"},
    };
    for (const auto& [method, path] : calls) {
        SCOPED_TRACE(std::string(method) + " " + path);
        const ApiReply reply = send(method, path, "{}", "application/json", {});
        EXPECT_EQ(reply.status, 401) << reply.body;
        EXPECT_EQ(reply.object().value("success"), QJsonValue(false));
        // The code lets a client recognise a missing sign-in without comparing message texts.
        EXPECT_EQ(reply.object().value("code").toString(), "UNAUTHENTICATED");
    }
}

// Each header breaks one rule of a valid token, and the reply must be the same 401 in JSON
// whichever rule it is.
TEST_F(AuthTest, BadOrExpiredTokensAnswer401)
{
    const QString good = registerOwner("Ann Owner", "ann@shop.example", "ann");
    const qint64 ownerId = tokenClaims(good).value("uid").toInteger();
    const qint64 now = IsoTime::nowSeconds();
    // The server's own codec makes tokens with a genuine signature, so those rows can fail only by
    // their claims.
    const JwtCodec& codec = server().tokenCodec();
    // A well-formed key of 32 bytes that differs from the server's, so the signature is valid in
    // form but does not match.
    const JwtCodec foreign(QByteArray(32, 'k'));
    const QList<QByteArray> parts = good.toLatin1().split('.');
    // JWT parts use the URL alphabet of Base64 without trailing "=", which the default toBase64()
    // would not produce.
    const auto encode = [](const QByteArray& json) {
        return json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    // Same account with a later expiry. It is joined below to the original header and signature,
    // and since the signature covers the payload the token must be refused.
    const QByteArray longerLife =
        encode(QStringLiteral(R"({"uid":%1,"exp":%2})").arg(ownerId).arg(now + 99999).toLatin1());

    struct Case
    {
        const char* name;
        std::string header;
    };
    // The expiry second itself is already too late: a token is good only while the current time is
    // below exp, and the clock can only have moved on since now was read. Rows about the key or
    // the account use now + 600, so that expiry cannot be the cause of their refusal. The "none"
    // row keeps the original payload and leaves the signature empty.
    const Case cases[] = {
        {"not a bearer header", "Basic " + good.toStdString()},
        {"empty bearer", "Bearer "},
        {"not a token", "Bearer not-a-token"},
        {"expired", "Bearer " + codec.sign({{"uid", ownerId}, {"exp", now - 1}}).toStdString()},
        {"expires this second", "Bearer " + codec.sign({{"uid", ownerId}, {"exp", now}}).toStdString()},
        {"no expiry", "Bearer " + codec.sign({{"uid", ownerId}}).toStdString()},
        {"signed with another key", "Bearer " + foreign.sign({{"uid", ownerId}, {"exp", now + 600}}).toStdString()},
        {"payload changed after signing", "Bearer " + (parts[0] + '.' + longerLife + '.' + parts[2]).toStdString()},
        {"algorithm none", "Bearer " + (encode(R"({"alg":"none","typ":"JWT"})") + '.' + parts[1] + '.').toStdString()},
        {"account that does not exist", "Bearer " + codec.sign({{"uid", 4242}, {"exp", now + 600}}).toStdString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ApiReply reply = send("GET", "/api/v1/products", "", "", {{"Authorization", c.header}});
        EXPECT_EQ(reply.status, 401) << reply.body;
        EXPECT_EQ(reply.object().value("success"), QJsonValue(false));
        EXPECT_FALSE(reply.object().value("message").toString().isEmpty());
    }
    // The control: the untouched token still works, so the refusals came from the changes and not
    // from the route or the account.
    EXPECT_EQ(get("/api/v1/products", good).status, 200);
}

// Follows one sub-user from registration through the user list to its own login and shared data.
TEST_F(AuthTest, SubUserRegistrationLandsUnderTheSignedInOwner)
{
    const QString ownerToken = registerOwner("Ann Owner", "ann@shop.example", "ann");
    const qint64 ownerId = tokenClaims(ownerToken).value("uid").toInteger();

    // The parent id in the body is the application's own number; the tenant comes from the token.
    const ApiReply reply = postJson("/api/v1/auth/register",
                                    QJsonObject{{"name", "Sam Staff"},
                                                {"username", ""},
                                                {"email", "sam@shop.example"},
                                                {"password", "secret123"},
                                                {"role", "staff"},
                                                {"parentId", 777}},
                                    ownerToken);
    ASSERT_EQ(reply.status, 201) << reply.body;
    EXPECT_EQ(reply.object().value("success"), QJsonValue(true));
    EXPECT_FALSE(reply.object().contains("token")) << "registering a sub-user does not sign anyone in";
    const QJsonObject subUser = reply.object().value("user").toObject();
    // The reply carries the owner's id, not the 777 that was sent.
    EXPECT_EQ(subUser.value("parentId").toInteger(), ownerId);
    EXPECT_EQ(subUser.value("role").toString(), "staff");
    // An empty username in the request comes back as null, which means that none was given.
    EXPECT_TRUE(subUser.value("username").isNull());

    // The order matters to the checks below: the owner comes first, then the sub-user.
    const QJsonArray users = get("/api/v1/auth/users", ownerToken).object().value("users").toArray();
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[0].toObject().value("id").toInteger(), ownerId);
    EXPECT_EQ(users[1].toObject().value("id"), subUser.value("id"));
    for (const QJsonValue& user : users) {
        // isString() rejects null and missing members alike, so each listed user needs all four as
        // text.
        for (const char* key : {"name", "email", "role", "createdOn"})
            EXPECT_TRUE(user.toObject().value(key).isString()) << key;
    }

    // The sub-user works in the owner's tenant: each sees what the other stores.
    const QString subToken = login("sam@shop.example");
    // The sub-user's token names the owner in oid; this claim is what places its calls in the
    // owner's tenant.
    EXPECT_EQ(tokenClaims(subToken).value("oid").toInteger(), ownerId);
    // One category is stored with each token. A count of 2 for both readers then proves sharing in
    // both directions; separate tenants would give 1 each.
    ASSERT_EQ(postJson("/api/v1/categories", {{"name", "Drinks"}, {"status", "1"}}, subToken).status, 200);
    ASSERT_EQ(postJson("/api/v1/categories", {{"name", "Snacks"}, {"status", "1"}}, ownerToken).status, 200);
    EXPECT_EQ(get("/api/v1/categories", ownerToken).array().size(), 2);
    EXPECT_EQ(get("/api/v1/categories", subToken).array().size(), 2);
    EXPECT_EQ(get("/api/v1/auth/users", subToken).object().value("users").toArray().size(), 2);
}

TEST_F(AuthTest, SubUserMaySignInByUsernameAlone)
{
    const QString ownerToken = registerOwner("Ann Owner", "ann@shop.example", "ann");
    // The third argument is the address, left empty, so the username is the sole identifier of
    // this account.
    const QJsonObject subUser = registerSubUser(ownerToken, "Till One", "", "Till1");
    // toString() gives an empty text for null as well as for "", so either form of a missing
    // address passes.
    EXPECT_EQ(subUser.value("email").toString(), "");
    EXPECT_EQ(subUser.value("username").toString(), "Till1");

    // Signs in with a small "t" although "Till1" was registered; sub-user names ignore case just
    // as owner names do.
    const QString token = login("till1");
    EXPECT_EQ(tokenClaims(token).value("uid"), subUser.value("id"));
}

// None of these bodies has a parent id; the owner's token sent with them makes them sub-user
// registrations.
TEST_F(AuthTest, SubUserRegistrationRefusals)
{
    const QString ownerToken = registerOwner("Ann Owner", "ann@shop.example", "ann");
    registerSubUser(ownerToken, "Sam Staff", "sam@shop.example", "sam");
    struct Case
    {
        const char* name;
        QJsonObject body;
        int status;
    };
    // "SAM@" collides with Sam's address, which shows that sub-user addresses also have to be
    // unique regardless of case. An address as username is refused with 422 for its form, not as a
    // conflict: usernames may not contain "@", which keeps the shared login field unambiguous.
    const Case cases[] = {
        {"role owner", {{"name", "X"}, {"email", "x@shop.example"}, {"password", "secret123"}, {"role", "owner"}}, 422},
        {"no identifier", {{"name", "X"}, {"email", ""}, {"username", ""}, {"password", "secret123"}}, 422},
        {"e-mail of another account", {{"name", "X"}, {"email", "SAM@shop.example"}, {"password", "secret123"}}, 409},
        {"username equal to an e-mail",
         {{"name", "X"}, {"username", "ann@shop.example"}, {"password", "secret123"}},
         422},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ApiReply reply = postJson("/api/v1/auth/register", c.body, ownerToken);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        EXPECT_EQ(reply.object().value("success"), QJsonValue(false));
    }
    // Ann and Sam, and nobody from the refused rows.
    EXPECT_EQ(get("/api/v1/auth/users", ownerToken).object().value("users").toArray().size(), 2);
}

TEST_F(AuthTest, PasswordChangeNeedsTheCurrentPassword)
{
    const QString token = registerOwner("Ann Owner", "ann@shop.example", "ann");
    struct Case
    {
        const char* name;
        QJsonObject body;
    };
    // Each row has one fault: "fresh124" differs from the new password in its last character,
    // while "abc" matches its confirmation and fails by length alone.
    const Case refused[] = {
        {"wrong current password",
         {{"current_password", "nope-nope"}, {"new_password", "fresh123"}, {"new_password_confirmation", "fresh123"}}},
        {"confirmation differs",
         {{"current_password", "secret123"}, {"new_password", "fresh123"}, {"new_password_confirmation", "fresh124"}}},
        {"new password too short",
         {{"current_password", "secret123"}, {"new_password", "abc"}, {"new_password_confirmation", "abc"}}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const ApiReply reply = postJson("/api/v1/auth/change-password", c.body, token);
        // A wrong current password is 422 and not 401, because the token itself is valid and the
        // caller stays signed in.
        EXPECT_EQ(reply.status, 422) << reply.body;
        // This call reports its outcome under "status", where registration and login use
        // "success".
        EXPECT_EQ(reply.object().value("status"), QJsonValue(false));
        EXPECT_FALSE(reply.object().value("message").toString().isEmpty());
    }
    // The old password must still sign in after the refusals. This has to come before the
    // successful change, which ends its use.
    login("ann@shop.example", "secret123");

    const ApiReply changed = postJson(
        "/api/v1/auth/change-password",
        {{"current_password", "secret123"}, {"new_password", "fresh123"}, {"new_password_confirmation", "fresh123"}},
        token);
    ASSERT_EQ(changed.status, 200) << changed.body;
    EXPECT_EQ(changed.object().value("status"), QJsonValue(true));
    // After the change the old password is refused like any wrong one; the next login proves that
    // the new one has taken its place.
    EXPECT_EQ(postJson("/api/v1/auth/login", {{"email", "ann@shop.example"}, {"password", "secret123"}}).status, 401);
    login("ann@shop.example", "fresh123");
}

// Two tenants with one sub-user each are set up, so that an id can be real and still lie outside
// the caller's tenant.
TEST_F(AuthTest, PermissionsAreSavedForSubUsersOfTheTenantOnly)
{
    const QString ownerToken = registerOwner("Ann Owner", "ann@shop.example", "ann");
    const QJsonObject subUser = registerSubUser(ownerToken, "Sam Staff", "sam@shop.example", "sam");
    const QString otherToken = registerOwner("Olga Other", "olga@shop.example", "olga");
    const QJsonObject otherSubUser = registerSubUser(otherToken, "Oz Staff", "oz@shop.example", "oz");
    const QJsonArray rows{
        QJsonObject{
            {"module", "products"}, {"canView", true}, {"canAdd", true}, {"canEdit", false}, {"canDelete", false}},
        QJsonObject{
            {"module", "sales"}, {"canView", true}, {"canAdd", false}, {"canEdit", false}, {"canDelete", false}},
    };

    const ApiReply saved =
        postJson("/api/v1/permissions", {{"userId", subUser.value("id")}, {"permissions", rows}}, ownerToken);
    EXPECT_EQ(saved.status, 200) << saved.body;
    EXPECT_EQ(saved.object().value("success"), QJsonValue(true));
    const std::string path = "/api/v1/permissions/" + std::to_string(subUser.value("id").toInteger());
    // Arrays compare in order and member by member, so the rows must come back just as they were
    // sent, false flags included.
    EXPECT_EQ(get(path, ownerToken).object().value("permissions").toArray(), rows);

    // A second save replaces the whole set.
    const QJsonArray fewer{rows[1]};
    ASSERT_EQ(
        postJson("/api/v1/permissions", {{"userId", subUser.value("id")}, {"permissions", fewer}}, ownerToken).status,
        200);
    EXPECT_EQ(get(path, ownerToken).object().value("permissions").toArray(), fewer);

    struct Case
    {
        const char* name;
        QJsonObject body;
        int status;
    };
    const qint64 ownerId = tokenClaims(ownerToken).value("uid").toInteger();
    // A sub-user of another tenant answers 404, as if it did not exist, whereas the caller's own
    // owner account is found but may not be given permissions, hence 422. The last two rows name a
    // valid sub-user and fail by the list alone.
    const Case refused[] = {
        {"another tenant's sub-user", {{"userId", otherSubUser.value("id")}, {"permissions", rows}}, 404},
        {"the owner", {{"userId", ownerId}, {"permissions", rows}}, 422},
        {"no list", {{"userId", subUser.value("id")}}, 422},
        {"entry without module", {{"userId", subUser.value("id")}, {"permissions", QJsonArray{QJsonObject{}}}}, 422},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(postJson("/api/v1/permissions", c.body, ownerToken).status, c.status);
    }
    // Reading follows the same tenant rule as saving.
    EXPECT_EQ(get(path, otherToken).status, 404);
    // A save replaces the whole set, so a refused one must be rejected before the old rows are
    // dropped; the single "sales" row is still there.
    EXPECT_EQ(get(path, ownerToken).object().value("permissions").toArray(), fewer);
}

} // namespace
