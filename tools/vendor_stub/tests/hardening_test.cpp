/*
 * Checks over HTTP that the stub turns down requests that overstep: wrongly typed fields, pictures
 * asked for without the right token, roles above the caller's own and repeated order numbers. It
 * also checks the modes of the files the stub keeps. The fixture registers one owner during set-up
 * and holds the token in m_token, which the tests pass with their requests. Tests about separation
 * between tenants register a second owner and compare what each of the two gets.
 */
#include "stub_fixture.h"

#include <QJsonArray>

#include <sys/stat.h>

namespace {

class HardeningTest : public StubFixture
{
protected:
    void SetUp() override
    {
        StubFixture::SetUp();
        m_token = registerOwner("Ann Owner", "ann@shop.example", "ann");
    }

    int listSize(const char* family) const
    {
        return int(get(std::string("/api/v1/") + family, m_token).array().size());
    }

    // Returns the raw httplib result because the picture test reads response headers from it. The
    // result is empty when the request itself failed, so check it before using ->.
    httplib::Result fetch(const QString& publicPath, const QString& token) const
    {
        httplib::Client http("127.0.0.1", port());
        return http.Get(publicPath.toStdString(), bearer(token));
    }

    QString m_token;
};

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat info
    {
    };
    // A path that cannot be examined yields 0, which equals neither 0600 nor 0700, so a missing
    // file fails the comparison.
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    // Drops the file type bits: a regular file's 0100600 becomes 0600.
    return info.st_mode & 0777;
}

TEST_F(HardeningTest, AListOrAnObjectWhereATextBelongsIsRefusedAndNothingStored)
{
    struct Case
    {
        const char* family;
        QJsonObject body;
    };
    // Each row spoils one text field with a list or an object. The empty items lists in the last
    // two rows are of the right type and are not the cause of the refusal.
    const Case cases[] = {
        {"categories", {{"name", QJsonArray{"Tea"}}, {"status", "1"}}},
        {"categories", {{"name", "Tea"}, {"note", QJsonObject{{"a", 1}}}}},
        {"finance/sims", {{"name", "Jazz"}, {"number", QJsonArray{}}, {"balance", "10.0"}}},
        {"finance/accounts",
         {{"bankName", QJsonObject{}}, {"accountTitle", "Shop"}, {"accountNumber", "1"}, {"balance", "0.0"}}},
        {"orders", {{"orderNumber", "ORD-1"}, {"customerName", QJsonArray{"x"}}, {"items", QJsonArray{}}}},
        {"purchases", {{"supplierId", 1}, {"reference", QJsonObject{}}, {"items", QJsonArray{}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        const ApiReply reply = postJson(std::string("/api/v1/") + c.family, c.body, m_token);
        EXPECT_EQ(reply.status, 422) << reply.body;
        EXPECT_EQ(reply.object().value("success"), QJsonValue(false));
        EXPECT_FALSE(reply.object().value("message").toString().isEmpty());
        // Holds for the second categories row too only if the first one stored nothing.
        EXPECT_EQ(listSize(c.family), 0);
    }
    // A list where the family keeps one is still taken.
    const QJsonObject purchase{{"supplierId", 1}, {"reference", "P-1"}, {"items", QJsonArray{QJsonObject{}}}};
    EXPECT_EQ(postJson("/api/v1/purchases", purchase, m_token).status, 200);
}

TEST_F(HardeningTest, TheDataFileAndThePictureFolderAreTheUsersOnly)
{
    EXPECT_EQ(modeOf(dataFile()), 0600u);
    EXPECT_EQ(modeOf(server().uploadsDir()), 0700u);

    // A file left readable by others is narrowed at the next start.
    ASSERT_EQ(::chmod(dataFile().c_str(), 0644), 0);
    ASSERT_EQ(::chmod(server().uploadsDir().c_str(), 0755), 0);
    // The restart must bring both modes back, 0644 to 0600 and 0755 to 0700.
    restart(defaultConfig());
    EXPECT_EQ(modeOf(dataFile()), 0600u);
    EXPECT_EQ(modeOf(server().uploadsDir()), 0700u);
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path side = dataFile().string() + suffix;
        // SQLite's side files need not exist at this moment, so they are checked only when
        // present.
        if (std::filesystem::exists(side)) {
            EXPECT_EQ(modeOf(side), 0600u) << side;
        }
    }
}

TEST_F(HardeningTest, PicturesNeedATokenOfTheirTenantAndTravelAsBytes)
{
    httplib::MultipartFormDataItems form = textFields({{"firstName", "Bilal"}, {"status", "1"}});
    // Script in an .html upload gives the header checks below their point: a browser told
    // application/octet-stream and nosniff does not render the bytes as a page.
    form.push_back(imagePart("face.html", "<script>alert(1)</script>"));
    const ApiReply created = postForm("/api/v1/customers", form, m_token);
    ASSERT_EQ(created.status, 200) << created.body;
    const QString picture = created.object().value("data").toObject().value("image").toString();
    ASSERT_TRUE(picture.startsWith("/uploads/")) << picture.toStdString();

    const auto anonymous = fetch(picture, QString());
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->status, 401);

    const QString otherTenant = registerOwner("Bo Other", "bo@shop.example", "bo");
    // A foreign picture gets the same 404 as one that does not exist, so the answer does not tell
    // that the name is in use.
    const auto foreign = fetch(picture, otherTenant);
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->status, 404);
    EXPECT_EQ(foreign->body.find("script"), std::string::npos);

    const auto own = fetch(picture, m_token);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->status, 200);
    EXPECT_EQ(own->body, "<script>alert(1)</script>");
    EXPECT_EQ(own->get_header_value("Content-Type"), "application/octet-stream");
    EXPECT_EQ(own->get_header_value("X-Content-Type-Options"), "nosniff");

    // Has the shape of a stored name but belongs to no upload in this test.
    const auto missing = fetch("/uploads/0123456789abcdef0123456789abcdef.png", m_token);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(HardeningTest, ASubUserRegistersNoRoleAboveItsOwn)
{
    registerSubUser(m_token, "Sam Staff", "sam@shop.example", "sam", "secret123", "staff");
    registerSubUser(m_token, "Ada Admin", "ada@shop.example", "ada", "secret123", "admin");
    const QString staffToken = login("sam");
    const QString adminToken = login("ada");
    struct Case
    {
        const char* label;
        QString token;
        const char* role;
        int status;
    };
    // The row in capitals covers a role comparison that would depend on letter case.
    const Case cases[] = {
        {"staff registers an admin", staffToken, "admin", 403},
        {"staff registers an admin written in capitals", staffToken, "ADMIN", 403},
        {"staff registers staff", staffToken, "staff", 201},
        {"admin registers an admin", adminToken, "admin", 201},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The counter gives user1 to user4, so a refusal cannot stem from a name or email already
        // taken.
        const QString email = QStringLiteral("user%1@shop.example").arg(++n);
        const ApiReply reply = postJson("/api/v1/auth/register",
                                        QJsonObject{{"name", "New"},
                                                    {"username", QStringLiteral("user%1").arg(n)},
                                                    {"email", email},
                                                    {"password", "secret123"},
                                                    {"role", c.role},
                                                    {"parentId", QJsonValue::Null}},
                                        c.token);
        EXPECT_EQ(reply.status, c.status) << reply.body;
    }
    // The owner, the two sub-users and the two accepted registrations.
    EXPECT_EQ(get("/api/v1/auth/users", m_token).object().value("users").toArray().size(), 5);
}

TEST_F(HardeningTest, AnOrderNumberTheTenantHoldsIsStoredOnce)
{
    const QJsonObject order{{"orderNumber", "ORD-7"}, {"totalAmount", 10.0}, {"items", QJsonArray{}}};
    const ApiReply first = postJson("/api/v1/orders", order, m_token);
    ASSERT_EQ(first.status, 200) << first.body;
    QJsonObject again = order;
    // The differing total shows which of the two requests was kept: 10.0 is expected in the list,
    // not 99.0.
    again.insert("totalAmount", 99.0);
    const ApiReply second = postJson("/api/v1/orders", again, m_token);
    ASSERT_EQ(second.status, 200) << second.body;
    EXPECT_EQ(second.object().value("success"), QJsonValue(true));
    EXPECT_EQ(second.object().value("id"), first.object().value("id"));
    const QJsonArray orders = get("/api/v1/orders", m_token).array();
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders.first().toObject().value("totalAmount"), QJsonValue(10.0));

    // Another tenant's sale of the same number is its own.
    const QString otherTenant = registerOwner("Bo Other", "bo@shop.example", "bo");
    EXPECT_EQ(postJson("/api/v1/orders", order, otherTenant).status, 200);
    EXPECT_EQ(get("/api/v1/orders", otherTenant).array().size(), 1);
}

} // namespace
