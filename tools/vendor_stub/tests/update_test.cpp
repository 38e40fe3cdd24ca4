/*
 * Checks the public update answer and the static legal pages, all requested without a token. The
 * default answer comes from the fixture's own server, while a configured offer needs a restart
 * with a changed config.
 */
#include "stub_fixture.h"

namespace {

class UpdateTest : public StubFixture
{
};

TEST_F(UpdateTest, DefaultAnswerOffersNoNewerVersionWithoutToken)
{
    const ApiReply reply = get("/api/v1/updates/latest");

    ASSERT_EQ(reply.status, 200) << reply.body;
    // Comparing the whole object also catches extra or missing fields.
    EXPECT_EQ(
        reply.object(),
        (QJsonObject{{"success", true},
                     {"data", QJsonObject{{"version", "1.0.0"}, {"download_url", ""}, {"force_update", false}}}}));
}

TEST_F(UpdateTest, ConfiguredOfferIsAnswered)
{
    struct Case
    {
        bool force;
        // The expected JSON type differs by case: an optional update is answered with the boolean
        // false, a mandatory one with the number 1. Comparing QJsonValue keeps 1 and true apart.
        QJsonValue expectedForce;
    };
    for (const Case& c : {Case{false, false}, Case{true, 1}}) {
        SCOPED_TRACE(c.force ? "mandatory" : "optional");
        ServerConfig config = defaultConfig();
        config.updateOffer = UpdateOffer{"1.2.0", "https://downloads.example/pos_update.exe", c.force};
        restart(config);

        const QJsonObject data = get("/api/v1/updates/latest").object().value("data").toObject();
        EXPECT_EQ(data.value("version").toString(), "1.2.0");
        EXPECT_EQ(data.value("download_url").toString(), "https://downloads.example/pos_update.exe");
        EXPECT_EQ(data.value("force_update"), c.expectedForce);
    }
}

TEST_F(UpdateTest, TermsAndPrivacyPagesAreServed)
{
    for (const char* path : {"/terms.html", "/privacy.html"}) {
        SCOPED_TRACE(path);
        const ApiReply reply = get(path);
        EXPECT_EQ(reply.status, 200);
        EXPECT_NE(reply.contentType.find("text/html"), std::string::npos);
        EXPECT_NE(reply.body.find("<html>"), std::string::npos);
    }
}

} // namespace
