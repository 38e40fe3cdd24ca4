/*
 * Checks the REST client one call at a time: what reaches the service, and what comes back as a
 * RestReply or as an exception. Callers give paths without the /api/v1 that the fake service sees.
 * A reply with an HTTP status is a value, even a 500; exceptions stand for no usable reply, or for
 * a body that does not decode once it is read. The client is one shared instance and two tests set
 * its endpoint directly, so a test that needs a service builds its own FakeVendorScope first.
 */
#include "core/services/server_side_services/rest_client.h"
#include "support/await.h"
#include "support/fake_vendor_service.h"
#include "support/remote_service_cases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(RestClientTest, JsonRequestCarriesBodyHeadersAndToken)
{
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/categories", 200, R"({"id": 17})");
    const RestReply reply = await(RestClient::instance().send(
        "POST", "/categories", QJsonObject{{"name", "Drinks"}, {"status", "1"}}, QString("tok-1")));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.jsonObject().value("id").toInteger(), 17);

    const auto request = fake.service().lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/v1/categories");
    EXPECT_EQ(request.header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // Compared as a map, so the order of the members does not matter, but status has to stay the
    // text "1".
    EXPECT_EQ(request.json(), (QVariantMap{{"name", "Drinks"}, {"status", "1"}}));
}

TEST(RestClientTest, BodylessRequestWithoutTokenOrJsonHeader)
{
    FakeVendorScope fake;
    fake.service().script("DELETE", "/api/v1/products/5", 200, "{}");
    // The last argument, false, leaves out the JSON content type even though a token is sent.
    const RestReply reply =
        await(RestClient::instance().send("DELETE", "/products/5", std::nullopt, QString("t"), false));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(fake.service().lastRequest().header("Content-Type"), "");

    fake.service().script("POST", "/api/v1/auth/login", 401, R"({"message":"no"})");
    await(RestClient::instance().send("POST", "/auth/login", QJsonObject{}, std::nullopt));
    EXPECT_EQ(fake.service().lastRequest().header("Authorization"), "");
}

TEST(RestClientTest, AnyStatusIsAReplyNotAFailure)
{
    FakeVendorScope fake;
    fake.service().script("GET", "/api/v1/products", 500, "<html>oops</html>");
    const RestReply reply = await(RestClient::instance().send("GET", "/products", std::nullopt, QString("t")));
    EXPECT_EQ(reply.status, 500);
    // Decoding waits until json() is called, so the HTML body causes no error before the caller
    // reads it as JSON.
    EXPECT_THROW(reply.json(), JsonDecodeError);
}

TEST(RestClientTest, TimeoutNamesTheLimit)
{
    FakeVendorScope fake(remote_cases::kTimeoutLimitMs);
    fake.service().script("GET", "/api/v1/products", remote_cases::late("[]"));
    // Caught by hand because the text is checked as well. The 200 is kTimeoutLimitMs written out,
    // so changing that constant means changing the text here.
    try {
        await(RestClient::instance().send("GET", "/products", std::nullopt, QString("t")));
        FAIL() << "no time-out";
    } catch (const TimeoutError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("200 ms")) << error.what();
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("timed out")) << error.what();
    }
}

TEST(RestClientTest, RefusedConnectionIsATransportError)
{
    RestClient::instance().setEndpoint(remote_cases::closedEndpoint());
    EXPECT_THROW(await(RestClient::instance().send("GET", "/products", std::nullopt, QString("t"))), TransportError);
}

TEST(RestClientTest, OnlyHttpsOrLoopbackHttpIsAllowed)
{
    const std::vector<std::pair<const char*, bool>> cases = {
        {"https://pos.example.com", true}, {"http://127.0.0.1:8080", true},
        {"http://localhost:1", true},      {"http://[::1]:9", true},
        {"http://pos.example.com", false}, {"http://10.0.0.5", false},
        {"ftp://127.0.0.1", false},        {"", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(RestClient::isAllowedEndpoint(QUrl(QString::fromLatin1(url))), allowed) << url;

    // Setting an endpoint that is not allowed does not throw; the failure comes with the next
    // call.
    RestClient::instance().setEndpoint("http://pos.example.com");
    EXPECT_THROW(await(RestClient::instance().send("GET", "/products", std::nullopt, QString("t"))), TransportError);
}

TEST(RestClientTest, MultipartKeepsFieldOrderAndSendsTheImage)
{
    FakeVendorScope fake;
    QTemporaryDir dir;
    const QString picture = remote_cases::writeFile(dir.filePath("tea.png"), "PNGDATA");
    ASSERT_FALSE(picture.isEmpty());
    fake.service().script("POST", "/api/v1/products", 200, R"({"id": 3})");
    // The fields are not in alphabetical order, so a container that sorts its keys would fail the
    // order check below.
    const RestReply reply = await(RestClient::instance().sendForm("POST", "/products",
                                                                  {{"name", "Tea"}, {"sku", "T-1"}, {"margin", "12.5"}},
                                                                  FilePart{picture, "image/png"}, "tok"));
    EXPECT_EQ(reply.jsonObject().value("id").toInt(), 3);

    const auto request = fake.service().lastRequest();
    EXPECT_EQ(request.header("Authorization"), "Bearer tok");
    EXPECT_TRUE(request.header("Content-Type").startsWith("multipart/form-data"));
    EXPECT_EQ(request.fieldNames(), QStringList({"name", "sku", "margin"}));
    EXPECT_EQ(request.field("margin"), "12.5");
    ASSERT_TRUE(request.files.contains("image"));
    EXPECT_EQ(request.files.value("image").fileName, "tea.png");
    EXPECT_EQ(request.files.value("image").contentType, "image/png");
    EXPECT_EQ(request.files.value("image").content, "PNGDATA");
}

// An empty type is not worked out from the .jpg name.
TEST(RestClientTest, MultipartWithoutTypeGoesAsOctetStream)
{
    FakeVendorScope fake;
    QTemporaryDir dir;
    const QString picture = remote_cases::writeFile(dir.filePath("face.jpg"), "JPG");
    ASSERT_FALSE(picture.isEmpty());
    fake.service().script("PUT", "/api/v1/customers/4", 200, "{}");
    await(RestClient::instance().sendForm("PUT", "/customers/4", {{"firstName", "Ali"}}, FilePart{picture, {}}, "t"));
    EXPECT_EQ(fake.service().lastRequest().files.value("image").contentType, "application/octet-stream");

    // A picture that does not exist fails like a broken connection, with TransportError.
    EXPECT_THROW(
        await(RestClient::instance().sendForm("PUT", "/customers/4", {}, FilePart{dir.filePath("none.jpg"), {}}, "t")),
        TransportError);
}

// RestReply is built by hand here, so no service is needed. json() takes a bare number too, while
// jsonObject() and jsonArray() throw on the wrong kind of value instead of returning an empty one.
TEST(RestReplyTest, DecodesAnyJsonValue)
{
    auto reply = [](const char* body) { return RestReply{200, body}; };
    EXPECT_EQ(reply("42").json().toInt(), 42);
    EXPECT_EQ(reply("[1,2]").jsonArray().size(), 2);
    EXPECT_THROW(reply("").json(), JsonDecodeError);
    EXPECT_THROW(reply("[1]").jsonObject(), JsonDecodeError);
    EXPECT_THROW(reply("{}").jsonArray(), JsonDecodeError);
}

} // namespace
