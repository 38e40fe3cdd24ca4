/*
 * Saves shop settings through the business, receipt, tax and security endpoints and reads them
 * back from /api/v1/settings, where the sections appear merged into one flat object. Business data
 * travels as a multipart form, since it can carry a logo file; the other sections travel as JSON.
 * SetUp registers an owner whose token selects the settings being read and written. Beyond the
 * round trip, the tests require that a section save leaves other sections alone, that refused
 * values store nothing and that owners do not share settings.
 */
#include "stub_fixture.h"

#include <QRegularExpression>

namespace {

class SettingsTest : public StubFixture
{
protected:
    // GoogleTest builds a new fixture object for each test, so the token is obtained again every
    // time and no test can rely on an owner from an earlier one.
    void SetUp() override
    {
        StubFixture::SetUp();
        m_token = registerOwner("Ann Owner", "ann@shop.example", "ann");
    }

    // Builds the text parts of a business save; only the company name varies. There is no logo
    // part, so a test that uploads one appends it, and a test that needs a save without a file
    // uses the result unchanged.
    httplib::MultipartFormDataItems businessForm(const QString& companyName) const
    {
        return textFields({{"companyName", companyName},
                           {"tagline", ""},
                           {"phone", "0300-1234567"},
                           {"whatsapp", ""},
                           {"email", "shop@shop.example"},
                           {"website", ""},
                           {"address", "1 Mall Road"},
                           {"ntn", "NTN-9"}});
    }

    QString m_token;
};

// Having saved nothing is not an error: the reply is 200 with an empty object, not a 404.
TEST_F(SettingsTest, NewOwnerHasEmptySettings)
{
    const ApiReply reply = get("/api/v1/settings", m_token);
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.object().isEmpty()) << reply.body;
}

TEST_F(SettingsTest, SectionsSavedOneByOneReadBackAsOneObject)
{
    httplib::MultipartFormDataItems business = businessForm("Corner Shop");
    // The file name matters only for its extension here: the stored path is expected to keep
    // ".jpg" but to replace the rest of the name.
    business.push_back(imagePart("logo_1700000000000.jpg", "logo-bytes"));
    const ApiReply businessReply = postForm("/api/v1/settings/business", business, m_token);
    ASSERT_EQ(businessReply.status, 200) << businessReply.body;
    EXPECT_EQ(businessReply.object().value("success"), QJsonValue(true));

    // The flags cover three states: true, false and null. They are checked separately below
    // because false must come back as 0, while null must not come back at all.
    const ApiReply receipt = postJson("/api/v1/settings/receipt",
                                      {{"printerType", "thermal80"},
                                       {"showLogo", true},
                                       {"showAddress", false},
                                       {"showPhone", QJsonValue::Null},
                                       {"showTaxBreakdown", true},
                                       {"footerMessage", "Thank you"}},
                                      m_token);
    ASSERT_EQ(receipt.status, 200) << receipt.body;
    const ApiReply tax = postJson("/api/v1/settings/tax",
                                  {{"currency", "PKR"},
                                   {"currencyPosition", "before"},
                                   {"taxPercent", 17.5},
                                   {"enableTax", true},
                                   {"rounding", "none"}},
                                  m_token);
    ASSERT_EQ(tax.status, 200) << tax.body;
    ASSERT_EQ(postJson("/api/v1/settings/security", {{"posPin", "4321"}}, m_token).status, 200);

    const QJsonObject settings = get("/api/v1/settings", m_token).object();
    EXPECT_EQ(settings.value("companyName").toString(), "Corner Shop");
    EXPECT_EQ(settings.value("tagline").toString(), "");
    EXPECT_EQ(settings.value("phone").toString(), "0300-1234567");
    EXPECT_EQ(settings.value("ntn").toString(), "NTN-9");
    const QString logo = settings.value("logoPath").toString();
    // The path must be 32 lowercase hex digits plus the extension, so nothing of
    // "logo_1700000000000" may survive in it.
    EXPECT_TRUE(QRegularExpression("^/uploads/[0-9a-f]{32}\\.jpg$").match(logo).hasMatch()) << logo.toStdString();
    // The stored path doubles as the request path, and fetching it must return the uploaded bytes
    // unchanged.
    EXPECT_EQ(get(logo.toStdString(), m_token).body, "logo-bytes");
    // Flags come back as the integers 1 and 0; a flag saved without a value is left out.
    EXPECT_EQ(settings.value("showLogo"), QJsonValue(1));
    // QJsonValue comparison takes the type into account, so a JSON false would fail here; only the
    // number 0 matches.
    EXPECT_EQ(settings.value("showAddress"), QJsonValue(0));
    EXPECT_FALSE(settings.contains("showPhone"));
    EXPECT_EQ(settings.value("showTaxBreakdown"), QJsonValue(1));
    EXPECT_EQ(settings.value("footerMessage").toString(), "Thank you");
    EXPECT_EQ(settings.value("printerType").toString(), "thermal80");
    EXPECT_EQ(settings.value("currency").toString(), "PKR");
    // 17.5 has an exact binary representation, so comparing for equality is sound.
    EXPECT_EQ(settings.value("taxPercent"), QJsonValue(17.5));
    EXPECT_EQ(settings.value("enableTax"), QJsonValue(1));
    EXPECT_EQ(settings.value("rounding").toString(), "none");
    EXPECT_EQ(settings.value("posPin").toString(), "4321");
    // These two members were in none of the saves. Their values cannot be predicted here, so only
    // their types are checked.
    EXPECT_TRUE(settings.value("id").isDouble());
    EXPECT_TRUE(settings.value("updatedOn").isString());
}

// Uses two sections that are already filled, then a receipt save that also names one member of
// each.
TEST_F(SettingsTest, SectionSaveChangesOnlyItsOwnMembers)
{
    ASSERT_EQ(postForm("/api/v1/settings/business", businessForm("Corner Shop"), m_token).status, 200);
    ASSERT_EQ(postJson("/api/v1/settings/tax", {{"currency", "PKR"}, {"taxPercent", 5}}, m_token).status, 200);

    // companyName belongs to the business section and currency to the tax section. The save still
    // succeeds with 200: the foreign members are ignored rather than refused, and only
    // footerMessage takes effect.
    const ApiReply receipt =
        postJson("/api/v1/settings/receipt",
                 {{"footerMessage", "Bye"}, {"companyName", "Hijacked"}, {"currency", "USD"}}, m_token);
    ASSERT_EQ(receipt.status, 200);

    const QJsonObject settings = get("/api/v1/settings", m_token).object();
    EXPECT_EQ(settings.value("companyName").toString(), "Corner Shop");
    EXPECT_EQ(settings.value("currency").toString(), "PKR");
    EXPECT_EQ(settings.value("footerMessage").toString(), "Bye");
}

// Follows the logo through three saves: with a file, without one, and with another file. The path
// must stay the same after the second and change after the third.
TEST_F(SettingsTest, BusinessLogoChangesOnlyWithANewFile)
{
    httplib::MultipartFormDataItems first = businessForm("Corner Shop");
    first.push_back(imagePart("logo.png", "first-logo"));
    // The save reply holds the stored path under "data", so no separate read is needed to learn
    // it.
    const QString firstLogo = postForm("/api/v1/settings/business", first, m_token)
                                  .object()
                                  .value("data")
                                  .toObject()
                                  .value("logoPath")
                                  .toString();

    // The changed company name makes this a real update, yet the missing logo part must mean "keep
    // the logo", not "clear it".
    ASSERT_EQ(postForm("/api/v1/settings/business", businessForm("Corner Shop 2"), m_token).status, 200);
    EXPECT_EQ(get("/api/v1/settings", m_token).object().value("logoPath").toString(), firstLogo);

    // The file name is "logo.png" again on purpose: a path derived from the name alone would
    // repeat, and the comparison with firstLogo would fail.
    httplib::MultipartFormDataItems second = businessForm("Corner Shop 2");
    second.push_back(imagePart("logo.png", "second-logo"));
    const QString secondLogo = postForm("/api/v1/settings/business", second, m_token)
                                   .object()
                                   .value("data")
                                   .toObject()
                                   .value("logoPath")
                                   .toString();
    EXPECT_NE(secondLogo, firstLogo);
    EXPECT_EQ(get(secondLogo.toStdString(), m_token).body, "second-logo");
    // Replacing a logo also retires the old file: its former path must answer 404.
    EXPECT_EQ(get(firstLogo.toStdString(), m_token).status, 404);
}

TEST_F(SettingsTest, SectionValuesOfTheWrongTypeAreRefused)
{
    struct Case
    {
        const char* path;
        QJsonObject body;
    };
    // Every body holds one member of the wrong type: a word for a number, a number for a text, a
    // word for a flag, and a list for a text.
    const Case cases[] = {
        {"/api/v1/settings/tax", {{"taxPercent", "a lot"}}},
        {"/api/v1/settings/tax", {{"currency", 5}}},
        {"/api/v1/settings/receipt", {{"showLogo", "maybe"}}},
        {"/api/v1/settings/security", {{"posPin", QJsonArray{1, 2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ApiReply reply = postJson(c.path, c.body, m_token);
        EXPECT_EQ(reply.status, 422) << reply.body;
        EXPECT_EQ(reply.object().value("success"), QJsonValue(false));
    }
    // No valid save came before, so anything a refused call had stored, even in part, would show
    // up here.
    EXPECT_TRUE(get("/api/v1/settings", m_token).object().isEmpty());
}

// Interleaves two owners: the second must see nothing of the first one's PIN, and saving "9999"
// for the second must leave "4321" in place for the first.
TEST_F(SettingsTest, EachOwnerHasSettingsOfItsOwn)
{
    ASSERT_EQ(postJson("/api/v1/settings/security", {{"posPin", "4321"}}, m_token).status, 200);
    const QString other = registerOwner("Olga Other", "olga@shop.example", "olga");

    EXPECT_TRUE(get("/api/v1/settings", other).object().isEmpty());
    ASSERT_EQ(postJson("/api/v1/settings/security", {{"posPin", "9999"}}, other).status, 200);
    EXPECT_EQ(get("/api/v1/settings", m_token).object().value("posPin").toString(), "4321");
}

} // namespace
