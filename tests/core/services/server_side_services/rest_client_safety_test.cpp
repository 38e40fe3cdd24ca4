/*
 * Drives the REST client and the remote services built on it against fake vendor services that
 * answer badly: with redirects, cookies, or headers and then silence. A test scripts an answer for
 * a method and path, awaits the call, then looks at the outcome and often at the requests the fake
 * service recorded, since a call can fail as expected and still have sent something twice.
 * FakeVendorScope has to be built before the call, because the tests set no endpoint of their own.
 * The last test needs no service and checks how secrets are masked.
 */
#include "core/logging.h"
#include "core/services/server_side_services/remote_category_service.h"
#include "core/services/server_side_services/remote_customer_service.h"
#include "core/services/server_side_services/remote_employee_service.h"
#include "core/services/server_side_services/remote_product_service.h"
#include "core/services/server_side_services/remote_setting_service.h"
#include "core/services/server_side_services/remote_supplier_service.h"
#include "core/services/server_side_services/remote_user_service.h"
#include "core/services/server_side_services/rest_client.h"
#include "support/remote_service_cases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace remote_cases;

// 307 and 308 ask for the same method and body again, while clients commonly turn a POST into a
// GET after 301, 302 or 303, so both kinds are tried.
const std::vector<int> kRedirects = {301, 302, 303, 307, 308};

// A redirect to `location`, with a body that any call would take for a success.
Answer redirectTo(int status, const QString& location)
{
    return Answer{status,
                  R"({"success":true,"id":99,"token":"elsewhere"})",
                  0,
                  "application/json",
                  {{"Location", location.toUtf8()}}};
}

// One call of the service that carries a credential, the path it goes to, and how it must fail.
struct CredentialCall
{
    const char* name;
    QString path; // as the fake service sees it
    std::function<Outcome()> run;
    Outcome expected;
};

// The calls fail in two ways. Creating a category or product ends in a PosError, while signing in
// and registering return an object with success false, so their expected outcome is ok(...) around
// that object.
std::vector<CredentialCall> credentialCalls()
{
    // Turns the returned object into text so that it can be compared as an Outcome. QJsonObject
    // keeps its keys sorted, which is why message stands before success in the expected texts.
    const auto resultOf = [](QCoro::Task<QJsonObject> task) {
        return outcomeOf([&task] { return jsonText(await(std::move(task))); });
    };
    return {
        {"a JSON call with the token", "/api/v1/categories",
         [] { return outcomeOf(RemoteCategoryService::createCategory("Tea", "1", kToken)); },
         posError("Failed to create category")},
        {"a multipart call with the token", "/api/v1/products",
         [] { return outcomeOf(RemoteProductService::createProduct(ProductFields{}, QString(), kToken)); },
         posError("Failed to create product")},
        {"the sign-in with the password", "/api/v1/auth/login",
         [resultOf] { return resultOf(RemoteUserService().loginFromServer("owner@shop.test", "pw-secret-1")); },
         ok(R"({"message":"Login failed","success":false})")},
        {"the registration with the password", "/api/v1/auth/register",
         [resultOf] {
             return resultOf(RemoteUserService().registerToServer("a@b.test", "Ann", "pw-secret-1", "owner", "ann",
                                                                  std::nullopt, kToken));
         },
         ok(R"({"message":"Registration failed","success":false})")},
    };
}

TEST(RestClientSafetyTest, ARedirectIsNeverFollowedAndFailsTheCallWithItsOwnText)
{
    FakeVendorService elsewhere;
    elsewhere.script("POST", "/api/v1/categories", 200, R"({"id":99})");
    elsewhere.script("POST", "/api/v1/products", 200, R"({"id":99})");
    for (const CredentialCall& call : credentialCalls()) {
        for (const int status : kRedirects) {
            // A followed redirect shows in a different place for each target: to the same origin
            // as a second request at fake, to another port as a request at elsewhere.
            for (const bool sameOrigin : {false, true}) {
                SCOPED_TRACE(std::string(call.name) + " " + std::to_string(status) +
                             (sameOrigin ? " to the same origin" : " to another port"));
                // A new service for each case starts with no recorded requests; elsewhere outlives
                // the loops, so its record is cleared by hand below.
                FakeVendorScope fake;
                const QString target = (sameOrigin ? fake.service().endpoint() : elsewhere.endpoint()) +
                                       QStringLiteral("/api/v1/elsewhere");
                fake.service().script("POST", call.path, redirectTo(status, target));
                fake.service().script("POST", "/api/v1/elsewhere", 200, R"({"success":true,"id":99})");
                elsewhere.clearRequests();

                expectOutcome(call.run(), call.expected, call.name);
                // Sent once, to the service, and nowhere else: no token, no password, no body moved on.
                EXPECT_EQ(fake.service().requests().size(), 1);
                EXPECT_TRUE(elsewhere.requests().isEmpty());
            }
        }
    }
}

// Both cookies have paths that cover /api/v1/products, so a client that kept cookies would send
// them with the second call. The first request cannot carry them yet, hence two calls.
TEST(RestClientSafetyTest, ACookieTheServiceSetsIsNeverSentBack)
{
    FakeVendorScope fake;
    fake.service().script("GET", "/api/v1/products",
                          Answer{200,
                                 "[]",
                                 0,
                                 "application/json",
                                 {{"Set-Cookie", "session=abc123; Path=/"}, {"Set-Cookie", "other=x; Path=/api"}}});
    for (int call = 0; call < 2; ++call)
        await(RestClient::instance().send("GET", "/products", std::nullopt, kToken));

    for (const FakeVendorService::Request& request : fake.service().requests())
        EXPECT_EQ(request.header("Cookie"), "");
    // Without this count the loop above would also pass on an empty list.
    EXPECT_EQ(fake.service().requests().size(), 2);
}

// A reply whose status and headers come and whose body never does.
Answer stalled()
{
    Answer answer{200, R"({"id":5,"success":true})"};
    answer.stallBody = true;
    return answer;
}

// The limit has to hold for the whole reply and not just until the headers come, for send and
// sendForm alike.
TEST(RestClientSafetyTest, AReplyThatStallsAfterItsHeadersTimesOut)
{
    FakeVendorScope fake(kTimeoutLimitMs);
    fake.service().script("GET", "/api/v1/products", stalled());
    fake.service().script("POST", "/api/v1/products", stalled());
    EXPECT_THROW(await(RestClient::instance().send("GET", "/products", std::nullopt, kToken)), TimeoutError);
    EXPECT_THROW(await(RestClient::instance().sendForm("POST", "/products", {{"name", "Tea"}}, std::nullopt, kToken)),
                 TimeoutError);
}

// The time-out must reach the caller as itself and not be replaced by the family's own text, such
// as the "Failed to create product" that a redirect gives.
TEST(RestClientSafetyTest, EveryMultipartFamilyFailsWithTheTimeOutWhenTheReplyStalls)
{
    Settings settings;
    settings.companyName = QStringLiteral("Shop");
    const std::vector<std::pair<const char*, std::function<Outcome()>>> calls = {
        {"product", [] { return outcomeOf(RemoteProductService::createProduct(ProductFields{}, QString(), kToken)); }},
        {"customer", [] { return outcomeOf(RemoteCustomerService::createCustomer(PartyFields{}, QString(), kToken)); }},
        {"supplier", [] { return outcomeOf(RemoteSupplierService::createSupplier(Supplier{}, kToken)); }},
        {"employee",
         [] {
             return outcomeOf(
                 RemoteEmployeeService::createEmployee(RemoteEmployeeService::Fields{}, QString(), kToken));
         }},
        {"business settings", [settings] { return outcomeOf(RemoteSettingsService::saveBusiness(settings, kToken)); }},
    };
    FakeVendorScope fake(kTimeoutLimitMs);
    for (const char* path : {"/api/v1/products", "/api/v1/customers", "/api/v1/suppliers", "/api/v1/employees",
                             "/api/v1/settings/business"})
        fake.service().script("POST", path, stalled());
    for (const auto& [name, call] : calls)
        expectOutcome(call(), timeoutError(), name);
    // One request for each call: a POST that timed out is not repeated, since the service may
    // already have carried it out.
    EXPECT_EQ(fake.service().requests().size(), int(calls.size()));
}

TEST(RestClientSafetyTest, ASlowUploadThatKeepsMovingIsNotCut)
{
    // The service reads the form in pauses that add up to well over the limit, but each is far
    // shorter than it, so bytes keep moving and the upload goes through.
    constexpr int kLimitMs = 1000;
    FakeVendorScope fake(kLimitMs, FakeVendorService::SlowReading{1024 * 1024, 100, 25});
    QTemporaryDir dir;
    // 40 MiB is far more than socket buffers usually hold, so the client is still sending while
    // the service pauses.
    const QString picture = writeFile(dir.filePath("large.png"), QByteArray(40 * 1024 * 1024, 'p'));
    ASSERT_FALSE(picture.isEmpty());
    fake.service().script("POST", "/api/v1/products", 200, R"({"id":3})");

    const RestReply reply = await(RestClient::instance().sendForm("POST", "/products", {{"name", "Tea"}},
                                                                  FilePart{picture, "image/png"}, kToken));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(fake.service().lastRequest().files.value("image").content.size(), 40 * 1024 * 1024);
}

// Masking has to cope with text that is not valid JSON: a body cut off inside a value is masked to
// its end, and plain text comes back as it was.
TEST(MaskedSecretsTest, MasksTheValueOfEverySecretMember)
{
    // The unquoted 9876 and null both become the quoted "***". In a\"b,c} neither the escaped
    // quote nor the comma or brace ends the value. Names must match whole, so tokens and pin are
    // kept, and so is password where it is a value.
    const std::vector<std::pair<QString, QString>> cases = {
        {R"({"posPin":"9876","name":"Shop"})", R"({"posPin":"***","name":"Shop"})"},
        {R"({"posPin": 9876})", R"({"posPin": "***"})"},
        {R"({"password":"a\"b,c}","email":"x@y"})", R"({"password":"***","email":"x@y"})"},
        {R"({"current_password":"p1","new_password":"p2","new_password_confirmation":"p2"})",
         R"({"current_password":"***","new_password":"***","new_password_confirmation":"***"})"},
        {R"({"user":{"token":"abc.def"}})", R"({"user":{"token":"***"}})"},
        {R"({"token":null})", R"({"token":"***"})"},
        {R"({"name":"Shop","posPin":"98)", R"({"name":"Shop","posPin":"***")"},
        {R"({"tokens":"kept","pin":"kept","note":"password"})", R"({"tokens":"kept","pin":"kept","note":"password"})"},
        {"plain text", "plain text"},
    };
    for (const auto& [body, expected] : cases)
        EXPECT_EQ(maskedSecrets(body), expected) << body.toStdString();
}

} // namespace
