/*
 * Exercises the calls for SIMs and their packages against a fake HTTP service: a script sets the
 * reply, the call runs, then the recorded request or the outcome is compared. The calls follow
 * three different failure rules, and the tests are split along them. Lists need status 200 and a
 * JSON array; creations hand back any JSON object whatever the status; updates and deletes turn
 * the status into a bool and ignore the body. A time-out is an error for all of them. The fake
 * scope has to exist, and the reply has to be scripted, before a call is awaited.
 */
#include "core/services/server_side_services/remote_service_module_service.h"

#include "support/remote_service_cases.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace remote_cases;

namespace {

using Sims = RemoteServiceModuleService;

// The values are positional, in the order of the keys of kSimBody: name, number, balance,
// loadAmount, salePrice, margin. The amounts are text and agree: 5100.0 - 5000.0 = 100.0.
Sims::SimValues jazzSim()
{
    return {"Jazz", "03001234567", "5000.0", "5000.0", "5100.0", "100.0"};
}

// In order: name, price, description and SIM id; the last two may be absent, as the null test
// shows.
Sims::PackageValues weeklyPackage()
{
    return {"Weekly 5GB", "250.0", "Seven days", "3"};
}

// Amounts are JSON strings here. "5000.0" and the number 5000 are different JSON values, so a
// service that converted them would fail the comparison. As text the number also keeps its leading
// zero.
const QJsonObject kSimBody{{"name", "Jazz"},         {"number", "03001234567"}, {"balance", "5000.0"},
                           {"loadAmount", "5000.0"}, {"salePrice", "5100.0"},   {"margin", "100.0"}};
// The SIM id is sent as the text "3", although the id in an update or delete path is passed as an
// integer.
const QJsonObject kPackageBody{
    {"name", "Weekly 5GB"}, {"price", "250.0"}, {"description", "Seven days"}, {"simId", "3"}};

TEST(RemoteServiceModuleServiceTest, RequestsCarryPathHeadersAndTextBodies)
{
    FakeVendorScope fake;
    // The whole table below runs in one go, so all eight method and path pairs are scripted
    // beforehand. The GET replies are arrays because a list call rejects an object.
    for (const char* path : {"/api/v1/finance/sims", "/api/v1/finance/sim-packages"}) {
        fake.service().script("GET", path, 200, "[]");
        fake.service().script("POST", path, 200, R"({"id": 1})");
    }
    for (const char* path : {"/api/v1/finance/sims/7", "/api/v1/finance/sim-packages/8"}) {
        fake.service().script("PUT", path, 200, "{}");
        fake.service().script("DELETE", path, 200, "{}");
    }

    // The token given here must be the one the lambdas pass. The rows ending in false are the GETs
    // and DELETEs, which have no body to compare; the POST and PUT rows carry the full expected
    // object. An update must send the same fields as a creation, with the id in the path alone.
    expectRequests(
        fake.service(), "tok-4",
        {
            {"sims", [] { await(Sims::getSims("tok-4")); }, "GET", "/api/v1/finance/sims", {}, false},
            {"create sim", [] { await(Sims::createSim(jazzSim(), "tok-4")); }, "POST", "/api/v1/finance/sims",
             kSimBody},
            {"update sim", [] { await(Sims::updateSim(7, jazzSim(), "tok-4")); }, "PUT", "/api/v1/finance/sims/7",
             kSimBody},
            {"delete sim", [] { await(Sims::deleteSim(7, "tok-4")); }, "DELETE", "/api/v1/finance/sims/7", {}, false},
            {"packages", [] { await(Sims::getPackages("tok-4")); }, "GET", "/api/v1/finance/sim-packages", {}, false},
            {"create package", [] { await(Sims::createPackage(weeklyPackage(), "tok-4")); }, "POST",
             "/api/v1/finance/sim-packages", kPackageBody},
            {"update package", [] { await(Sims::updatePackage(8, weeklyPackage(), "tok-4")); }, "PUT",
             "/api/v1/finance/sim-packages/8", kPackageBody},
            {"delete package",
             [] { await(Sims::deletePackage(8, "tok-4")); },
             "DELETE",
             "/api/v1/finance/sim-packages/8",
             {},
             false},
        });
}

TEST(RemoteServiceModuleServiceTest, MissingValuesTravelAsNull)
{
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/finance/sims", 200, "{}");
    fake.service().script("POST", "/api/v1/finance/sim-packages", 200, "{}");

    await(Sims::createSim({"Zong", std::nullopt, "0.0", "0.0", "0.0", "0.0"}, "t"));
    const QJsonObject sim = sentBody(fake.service().lastRequest());
    // isNull() is false for a missing key, so the field has to be present with null and not
    // dropped.
    EXPECT_TRUE(sim.value("number").isNull());
    EXPECT_EQ(sim.value("name"), "Zong");

    // A package offered with every SIM.
    await(Sims::createPackage({"Daily", "20.0", std::nullopt, std::nullopt}, "t"));
    // Comparing the whole object also catches extra keys. The parentheses around the expected
    // object are needed: without them the macro would split its arguments at the commas inside the
    // braces.
    EXPECT_EQ(
        sentBody(fake.service().lastRequest()),
        (QJsonObject{
            {"name", "Daily"}, {"price", "20.0"}, {"description", QJsonValue::Null}, {"simId", QJsonValue::Null}}));
}

// A refused creation is not an exception: a 422 with {"message": ...} comes back like a created
// record, so a caller has to look into the object to tell them apart.
TEST(RemoteServiceModuleServiceTest, CreationReturnsTheReplyWhateverItsStatus)
{
    FakeVendorScope fake;
    const auto createSim = [] { return await(Sims::createSim(jazzSim(), "t")); };
    const auto createPackage = [] { return await(Sims::createPackage(weeklyPackage(), "t")); };
    // One scripted reply and the creation call that must return its body unchanged.
    struct Case
    {
        const char* name;
        QString path;
        int status;
        QByteArray body;
        std::function<QJsonObject()> call;
    };
    const std::vector<Case> cases = {
        {"sim created", "/api/v1/finance/sims", 200, R"({"id": 41, "name": "Jazz"})", createSim},
        {"sim refused", "/api/v1/finance/sims", 422, R"({"message": "The number has already been taken."})", createSim},
        {"sim server error", "/api/v1/finance/sims", 500, R"({"error": "db"})", createSim},
        {"package created", "/api/v1/finance/sim-packages", 200, R"({"id": 9})", createPackage},
        {"package refused", "/api/v1/finance/sim-packages", 401, R"({"message": "Unauthenticated."})", createPackage},
    };
    // Several cases share a path, so the reply is scripted right before its call and not for all
    // cases up front.
    for (const Case& c : cases) {
        fake.service().script("POST", c.path, c.status, c.body);
        EXPECT_EQ(c.call(), QJsonDocument::fromJson(c.body).object()) << c.name;
    }
}

// The status of a list is judged before its body: "{}" with 500 gives the fetch message, while
// "{}" with 200 gives a decoding error because it is not an array. Creations have no such step, so
// an HTML page fails in the decoder under 422 and 500 alike, and so does a JSON array where an
// object is expected.
TEST(RemoteServiceModuleServiceTest, FailuresOfListsAndCreations)
{
    FakeVendorScope fake;
    const auto sims = [] { return outcomeOf(Sims::getSims("t")); };
    const auto packages = [] { return outcomeOf(Sims::getPackages("t")); };
    const auto createSim = [] { return outcomeOf(Sims::createSim(jazzSim(), "t")); };
    const auto createPackage = [] { return outcomeOf(Sims::createPackage(weeklyPackage(), "t")); };
    runOutcomeCases(
        fake.service(),
        {
            {"sims 500", "GET", "/api/v1/finance/sims", {500, "{}"}, sims, posError("Failed to fetch sims")},
            {"sims 200 html", "GET", "/api/v1/finance/sims", html(200), sims, decodeError()},
            {"packages 403",
             "GET",
             "/api/v1/finance/sim-packages",
             {403, "{}"},
             packages,
             posError("Failed to fetch packages")},
            {"packages 200 object", "GET", "/api/v1/finance/sim-packages", {200, "{}"}, packages, decodeError()},
            {"create sim 422 html", "POST", "/api/v1/finance/sims", html(422), createSim, decodeError()},
            {"create sim 200 list", "POST", "/api/v1/finance/sims", {200, "[]"}, createSim, decodeError()},
            {"create package 500 html", "POST", "/api/v1/finance/sim-packages", html(500), createPackage,
             decodeError()},
        });
}

TEST(RemoteServiceModuleServiceTest, UpdatesAndDeletesAnswerByStatus)
{
    FakeVendorScope fake;
    // A call that answers a bool, with the method and path its replies are scripted under.
    struct Case
    {
        const char* name;
        QString method;
        QString path;
        std::function<bool()> call;
    };
    const std::vector<Case> cases = {
        {"update sim", "PUT", "/api/v1/finance/sims/7", [] { return await(Sims::updateSim(7, jazzSim(), "t")); }},
        {"delete sim", "DELETE", "/api/v1/finance/sims/7", [] { return await(Sims::deleteSim(7, "t")); }},
        {"update package", "PUT", "/api/v1/finance/sim-packages/8",
         [] { return await(Sims::updatePackage(8, weeklyPackage(), "t")); }},
        {"delete package", "DELETE", "/api/v1/finance/sim-packages/8",
         [] { return await(Sims::deletePackage(8, "t")); }},
    };
    for (const Case& c : cases) {
        // The shared check reports failures from its own lines, so the trace is what names the
        // case that failed.
        SCOPED_TRACE(c.name);
        // The reply body is not read: an HTML page with 200 is still a success.
        expectTrueOnlyOn200(fake.service(), c.method, c.path, c.call, "{}");
    }
}

TEST(RemoteServiceModuleServiceTest, TimeOutsFailEveryCall)
{
    // The scope takes a shortened limit so that the test need not wait for the normal one. The
    // late bodies are of the kind the calls accept, "[]" for lists and "{}" otherwise, which
    // leaves the delay as the reason for failing. Updates and deletes must raise the error too,
    // and not answer false.
    FakeVendorScope fake(kTimeoutLimitMs);
    runOutcomeCases(fake.service(),
                    {
                        {"sims", "GET", "/api/v1/finance/sims", late("[]"),
                         [] { return outcomeOf(Sims::getSims("t")); }, timeoutError()},
                        {"create sim", "POST", "/api/v1/finance/sims", late(),
                         [] { return outcomeOf(Sims::createSim(jazzSim(), "t")); }, timeoutError()},
                        {"update sim", "PUT", "/api/v1/finance/sims/7", late(),
                         [] { return outcomeOf(Sims::updateSim(7, jazzSim(), "t")); }, timeoutError()},
                        {"delete sim", "DELETE", "/api/v1/finance/sims/7", late(),
                         [] { return outcomeOf(Sims::deleteSim(7, "t")); }, timeoutError()},
                        {"packages", "GET", "/api/v1/finance/sim-packages", late("[]"),
                         [] { return outcomeOf(Sims::getPackages("t")); }, timeoutError()},
                        {"create package", "POST", "/api/v1/finance/sim-packages", late(),
                         [] { return outcomeOf(Sims::createPackage(weeklyPackage(), "t")); }, timeoutError()},
                        {"update package", "PUT", "/api/v1/finance/sim-packages/8", late(),
                         [] { return outcomeOf(Sims::updatePackage(8, weeklyPackage(), "t")); }, timeoutError()},
                        {"delete package", "DELETE", "/api/v1/finance/sim-packages/8", late(),
                         [] { return outcomeOf(Sims::deletePackage(8, "t")); }, timeoutError()},
                    });
}

TEST(RemoteServiceModuleServiceTest, ListsComeBackUnchanged)
{
    FakeVendorScope fake;
    // The values are of mixed kinds on purpose: an amount as text with two decimals, a null, and a
    // price and SIM id as plain numbers. The lists must keep them as they are, with no conversion
    // to the text form that creations send.
    const QByteArray sims = R"([{"id":1,"name":"Jazz","balance":"5000.00","number":null}])";
    const QByteArray packages = R"([{"id":2,"name":"Daily","price":20,"simId":1}])";
    fake.service().script("GET", "/api/v1/finance/sims", 200, sims);
    fake.service().script("GET", "/api/v1/finance/sim-packages", 200, packages);
    EXPECT_EQ(await(Sims::getSims("t")), QJsonDocument::fromJson(sims).array());
    EXPECT_EQ(await(Sims::getPackages("t")), QJsonDocument::fromJson(packages).array());
}

} // namespace
