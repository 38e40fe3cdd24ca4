#include "core/platform/app_paths.h"
#include "core/platform/ed25519_signature_verifier.h"
#include "core/services/server_side_services/rest_client.h"
#include "core/services/update_service.h"
#include "support/await.h"
#include "support/fake_download_host.h"
#include "support/fake_installer_launcher.h"
#include "support/fake_update_presenter.h"
#include "support/fake_vendor_service.h"
#include "support/log_capture.h"
#include "support/signing_key.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr auto kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr auto kEveryRight = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                             QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                             QFile::ExeOther;

QByteArray installerBytes(qsizetype size = 200 * 1024)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) % 251);
    return bytes;
}

QByteArray offerJson(const QString& version, const QString& downloadUrl, const QByteArray& force = "0")
{
    return QStringLiteral(R"({"success":true,"data":{"version":"%1","download_url":"%2","force_update":%3}})")
        .arg(version, downloadUrl, QString::fromUtf8(force))
        .toUtf8();
}

// The update service with every platform part replaced: the vendor stand-in on loopback (allowed
// for downloads too), a fresh publisher key, a recording launcher and quitter, no 10 s wait.
class UpdateServiceTest : public ::testing::Test
{
protected:
    UpdateServiceTest()
    {
        service.setAllowedHosts({QStringLiteral("127.0.0.1")});
        service.setLoopbackHttpAllowed(true);
        service.setSignatureVerifier(std::make_shared<Ed25519SignatureVerifier>(publisher.publicKeyHex()));
        service.setInstallerLauncher(launcher);
        service.setQuitDelayMs(0);
        service.setQuitter([this](int code) { quitCodes << code; });
    }

    // Serves the installer and its signature from the vendor stand-in; answers the download address.
    QString publishInstaller(const QByteArray& content, const QByteArray& signature)
    {
        fake.service().script("GET", "/files/pos_update", {200, content, 0, "application/octet-stream"});
        fake.service().script("GET", "/files/pos_update.sig", {200, signature, 0, "application/octet-stream"});
        return fake.service().endpoint() + "/files/pos_update";
    }

    void scriptOffer(const QByteArray& body, int status = 200)
    {
        fake.service().script("GET", "/api/v1/updates/latest", status, body);
    }

    void install(const QString& url) { await(service.downloadAndInstall(presenter, url)); }

    FakeVendorScope fake;
    SigningKey publisher;
    std::shared_ptr<FakeInstallerLauncher> launcher = std::make_shared<FakeInstallerLauncher>();
    std::shared_ptr<FakeUpdatePresenter> presenter = std::make_shared<FakeUpdatePresenter>();
    UpdateService service;
    QList<int> quitCodes;
};

TEST(UpdateVersionTest, NewerOnlyWhenAnOfferedPartIsGreaterOrTheOfferIsLonger)
{
    const UpdateService service;
    // An offer with more parts is newer whatever those parts hold ("1.0.0.0" included).
    const std::vector<std::pair<QString, bool>> cases = {
        {"1.0.0", false},  {"1.0.1", true},  {"1.1", true},    {"2", true},       {"1.0", false},
        {"1.0.0.1", true}, {"0.9.9", false}, {"1.0.10", true}, {"1.0.0.0", true}, {"0.99.99", false},
    };
    for (const auto& [offered, newer] : cases)
        EXPECT_EQ(service.isUpdateAvailable(offered), newer) << offered.toStdString();
}

TEST(UpdateVersionTest, APartThatIsNotAWholeNumberIsACompareError)
{
    const UpdateService service;
    for (const QString offered :
         {"1.0.0-beta", "v2", "", "1..2", " 2.0", "2.0.", "-1", "1.+1", "99999999999999999999"}) {
        LogCapture log;
        EXPECT_FALSE(service.isUpdateAvailable(offered)) << offered.toStdString();
        EXPECT_TRUE(log.contains("⚠️ Version compare error: ")) << offered.toStdString();
    }
    QString error;
    EXPECT_FALSE(UpdateService::isNewerVersion("1.0.x", "2.0.0", &error));
    EXPECT_TRUE(error.contains("\"x\"")) << error.toStdString();
}

TEST(UpdateTrustTest, HttpsAndAListedHostOnlyWhateverTheUrlTricks)
{
    UpdateService service;
    service.setAllowedHosts({"updates.varnek.example", " CDN.Varnek.Example "});
    const std::vector<std::pair<QString, bool>> cases = {
        {"https://updates.varnek.example/pos/1.2.0/pos_update", true},
        {"https://cdn.varnek.example/pos_update", true},
        {"HTTPS://UPDATES.Varnek.Example/pos_update", true},
        {"https://updates.varnek.example:8443/pos_update", true},
        {"https://user:secret@updates.varnek.example/pos_update", true},
        {"http://updates.varnek.example/pos_update", false},
        {"ftp://updates.varnek.example/pos_update", false},
        {"file:///pos_update", false},
        {"https://other.example/pos_update", false},
        {"https://updates.varnek.example.evil.example/pos_update", false},
        {"https://evilupdates.varnek.example/pos_update", false},
        {"https://updates.varnek.example./pos_update", false},
        {"https://evil.example/updates.varnek.example/pos_update", false},
        {"https://evil.example/?host=updates.varnek.example", false},
        {"https://updates.varnek.example@evil.example/pos_update", false},
        {"https://updates.varnek.example:443@evil.example/pos_update", false},
        {"https://evil.example#@updates.varnek.example/pos_update", false},
        {"https://evil.example\\@updates.varnek.example/pos_update", false},
        {"https://evil.example:443\\@updates.varnek.example/", false},
        {"//updates.varnek.example/pos_update", false},
        {"updates.varnek.example/pos_update", false},
        {"https:///pos_update", false},
        {"", false},
        {"http://127.0.0.1:8080/pos_update", false},
    };
    for (const auto& [url, trusted] : cases)
        EXPECT_EQ(service.isTrustedDownloadUrl(url), trusted) << url.toStdString();

    service.setAllowedHosts({});
    EXPECT_FALSE(service.isTrustedDownloadUrl("https://updates.varnek.example/pos_update"));
}

TEST(UpdateTrustTest, PlainHttpOnlyForAListedLoopbackHostWhenAllowed)
{
    UpdateService service;
    service.setAllowedHosts({"127.0.0.1", "updates.varnek.example"});
    EXPECT_FALSE(service.isTrustedDownloadUrl("http://127.0.0.1:8080/pos_update"));

    service.setLoopbackHttpAllowed(true);
    EXPECT_TRUE(service.isTrustedDownloadUrl("http://127.0.0.1:8080/pos_update"));
    EXPECT_TRUE(service.isTrustedDownloadUrl("https://127.0.0.1/pos_update"));
    EXPECT_FALSE(service.isTrustedDownloadUrl("http://localhost:8080/pos_update"));         // not listed
    EXPECT_FALSE(service.isTrustedDownloadUrl("http://127.0.0.2:8080/pos_update"));         // not listed
    EXPECT_FALSE(service.isTrustedDownloadUrl("http://updates.varnek.example/pos_update")); // not loopback
}

TEST_F(UpdateServiceTest, ANewerVersionIsOfferedWithoutATokenAndLogsBothVersions)
{
    scriptOffer(offerJson("1.2.0", "https://updates.varnek.example/pos_update"));
    LogCapture log;
    EXPECT_FALSE(await(service.checkForUpdate(presenter)));

    EXPECT_EQ(presenter->offers(), QList<bool>{false});
    const auto request = fake.service().lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/api/v1/updates/latest");
    EXPECT_EQ(request.header("Authorization"), "");
    EXPECT_TRUE(log.contains("📦 Current Version: 1.0.0"));
    EXPECT_TRUE(log.contains("🌐 Server Version: 1.2.0"));
    EXPECT_FALSE(service.isDialogShown()); // declined: a later check may offer again
}

TEST_F(UpdateServiceTest, OnlyTheNumberOneMakesTheUpdateMandatory)
{
    const std::vector<std::pair<QByteArray, bool>> cases = {
        {"1", true}, {"1.0", true}, {"0", false}, {"2", false}, {"\"1\"", false}, {"true", false}, {"null", false},
    };
    for (const auto& [force, mandatory] : cases) {
        scriptOffer(offerJson("1.2.0", "https://updates.varnek.example/pos_update", force));
        auto checking = service.checkForUpdate(presenter);
        await(std::move(checking));
        ASSERT_FALSE(presenter->offers().isEmpty());
        EXPECT_EQ(presenter->offers().last(), mandatory) << force.toStdString();
    }
    scriptOffer(R"({"success":true,"data":{"version":"1.2.0","download_url":"https://x.example/a"}})");
    await(service.checkForUpdate(presenter));
    EXPECT_FALSE(presenter->offers().last());
}

TEST_F(UpdateServiceTest, RepliesThatOfferNothingAnswerFalseAndOnlyFailuresAreLogged)
{
    struct Case
    {
        const char* name;
        int status;
        QByteArray body;
        bool failureLogged;
    };
    const QByteArray newer = offerJson("1.2.0", "https://updates.varnek.example/pos_update");
    const std::vector<Case> cases = {
        {"server error", 500, R"({"message":"down"})", true},
        {"not found", 404, "{}", true},
        {"created, not 200", 201, newer, false},
        {"success false", 200, R"({"success":false,"data":{"version":"9.0.0","download_url":"https://a/b"}})", false},
        {"success as text", 200, R"({"success":"true","data":{"version":"9.0.0","download_url":"https://a/b"}})",
         false},
        {"success missing", 200, R"({"data":{"version":"9.0.0","download_url":"https://a/b"}})", false},
        {"same version", 200, offerJson("1.0.0", "https://updates.varnek.example/pos_update"), false},
        {"older version", 200, offerJson("0.9.9", "https://updates.varnek.example/pos_update"), false},
        {"unreadable version", 200, offerJson("1.2.0-rc1", "https://updates.varnek.example/pos_update"), false},
        {"no data", 200, R"({"success":true})", true},
        {"data is a list", 200, R"({"success":true,"data":[]})", true},
        {"version is a number", 200, R"({"success":true,"data":{"version":2,"download_url":"https://a/b"}})", true},
        {"download_url missing", 200, R"({"success":true,"data":{"version":"9.0.0"}})", true},
        {"download_url is null", 200, R"({"success":true,"data":{"version":"9.0.0","download_url":null}})", true},
        {"not JSON", 200, "<html>maintenance</html>", true},
        {"a JSON list", 200, "[]", true},
        {"empty body", 200, "", true},
    };
    for (const Case& c : cases) {
        scriptOffer(c.body, c.status);
        LogCapture log;
        EXPECT_FALSE(await(service.checkForUpdate(presenter))) << c.name;
        EXPECT_EQ(log.contains("❌ Update check failed: "), c.failureLogged) << c.name;
    }
    EXPECT_TRUE(presenter->offers().isEmpty());
    EXPECT_FALSE(service.isDialogShown());
}

TEST_F(UpdateServiceTest, NoConnectionOrNoReplyInTimeAnswersFalseWithTheLogLine)
{
    {
        FakeVendorScope slow(200);
        slow.service().script("GET", "/api/v1/updates/latest",
                              {200, offerJson("1.2.0", "https://updates.varnek.example/a"), 800, "application/json"});
        LogCapture log;
        EXPECT_FALSE(await(service.checkForUpdate(presenter)));
        EXPECT_TRUE(log.contains("❌ Update check failed: ")) << log.lines().join("\n").toStdString();
    }
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    RestClient::instance().setEndpoint(QStringLiteral("http://127.0.0.1:%1").arg(port));
    LogCapture log;
    EXPECT_FALSE(await(service.checkForUpdate(presenter)));
    EXPECT_TRUE(log.contains("❌ Update check failed: "));
    EXPECT_TRUE(presenter->offers().isEmpty());
}

TEST_F(UpdateServiceTest, AfterLaterTheNextCheckOffersAgainButNeverTwoAtOnce)
{
    scriptOffer(offerJson("1.2.0", "https://updates.varnek.example/pos_update"));
    EXPECT_FALSE(await(service.checkForUpdate(presenter)));
    EXPECT_FALSE(await(service.checkForUpdate(presenter)));
    EXPECT_EQ(presenter->offers().size(), 2);

    presenter->hold();
    auto first = service.checkForUpdate(presenter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter->offers().size() == 3; }, 10000));
    EXPECT_TRUE(service.isDialogShown());
    EXPECT_FALSE(await(service.checkForUpdate(presenter))); // the open offer is not stacked
    EXPECT_EQ(presenter->offers().size(), 3);

    presenter->answer(false);
    EXPECT_FALSE(await(std::move(first)));
    EXPECT_FALSE(service.isDialogShown());
}

TEST_F(UpdateServiceTest, UpdateNowAnswersTrueThenDownloadsVerifiesStartsAndQuits)
{
    const QByteArray content = installerBytes();
    const QString url = publishInstaller(content, publisher.sign(content));
    scriptOffer(offerJson("1.2.0", url, "1"));
    presenter->setAnswer(true);
    QSignalSpy abandoned(&service, &UpdateService::updateAbandoned);

    EXPECT_TRUE(await(service.checkForUpdate(presenter)));
    EXPECT_TRUE(launcher->starts().isEmpty()); // the caller has its answer before the download starts
    ASSERT_TRUE(QTest::qWaitFor([&] { return !quitCodes.isEmpty(); }, 10000));

    EXPECT_EQ(quitCodes, QList<int>{0});
    ASSERT_EQ(launcher->starts().size(), 1);
    EXPECT_EQ(launcher->starts().first().content, content);
    EXPECT_EQ(abandoned.count(), 0);
    EXPECT_TRUE(service.isDialogShown()); // the application is being replaced: no further offer
    EXPECT_FALSE(await(service.checkForUpdate(presenter)));
    EXPECT_EQ(presenter->offers().size(), 1);
}

TEST_F(UpdateServiceTest, AValidlySignedInstallerIsStartedFromThePrivateDirectory)
{
    const QByteArray content = installerBytes();
    const QString url = publishInstaller(content, publisher.sign(content));
    QSignalSpy abandoned(&service, &UpdateService::updateAbandoned);
    LogCapture log;

    install(url);

    ASSERT_EQ(launcher->starts().size(), 1);
    const auto started = launcher->starts().first();
    const QString dir = QDir(AppPaths::appDataDir()).filePath("updates");
    EXPECT_EQ(started.program, QDir(dir).filePath("pos_update"));
    EXPECT_TRUE(started.arguments.isEmpty());
    EXPECT_EQ(started.content, content);
    EXPECT_EQ(started.permissions & kEveryRight, kOwnerOnly);
    EXPECT_EQ(QFile::permissions(dir) & kEveryRight, kOwnerOnly);
    EXPECT_FALSE(started.program.startsWith(AppPaths::documentsDir() + "/"));
    EXPECT_EQ(quitCodes, QList<int>{0});
    EXPECT_EQ(abandoned.count(), 0);

    EXPECT_EQ(presenter->popupsShown(), 1);
    EXPECT_FALSE(presenter->isPopupOpen());
    EXPECT_DOUBLE_EQ(presenter->progressAtClose(), 1.0);
    const QStringList lines = log.lines();
    const QStringList expected = {"✅ Download completed", "✅ File exists, starting installer...",
                                  "🚀 Launching installer...", "⏳ Waiting before closing app..."};
    qsizetype at = 0;
    for (const QString& line : expected) {
        at = lines.indexOf(line, at);
        EXPECT_GE(at, 0) << line.toStdString() << "\n" << lines.join("\n").toStdString();
    }
}

TEST_F(UpdateServiceTest, WhateverLayAtTheInstallerPathIsReplacedNotWrittenThrough)
{
    const QString outside = QDir(AppPaths::appDataDir()).filePath("precious.txt");
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    const QString dir = QDir(AppPaths::appDataDir()).filePath("updates");
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(QFile::setPermissions(dir, kEveryRight));
    ASSERT_TRUE(QFile::link(outside, QDir(dir).filePath("pos_update")));

    const QByteArray content = installerBytes();
    install(publishInstaller(content, publisher.sign(content)));

    ASSERT_EQ(launcher->starts().size(), 1);
    EXPECT_EQ(launcher->starts().first().content, content);
    EXPECT_FALSE(QFileInfo(QDir(dir).filePath("pos_update")).isSymLink());
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me");
    EXPECT_EQ(QFile::permissions(dir) & kEveryRight, kOwnerOnly);
}

TEST_F(UpdateServiceTest, AnUpdatesDirectoryThatIsALinkIsNotUsed)
{
    const QString elsewhere = QDir(TestEnvironment::homeDir()).filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, QDir(AppPaths::appDataDir()).filePath("updates")));
    const QByteArray content = installerBytes();
    QSignalSpy abandoned(&service, &UpdateService::updateAbandoned);
    LogCapture log;

    install(publishInstaller(content, publisher.sign(content)));

    EXPECT_TRUE(log.contains("is not a plain directory")) << log.lines().join("\n").toStdString();
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_TRUE(launcher->starts().isEmpty());
    EXPECT_EQ(abandoned.count(), 1);
}

TEST_F(UpdateServiceTest, AnInstallerWithoutTheRightSignatureIsNeverStarted)
{
    const QByteArray content = installerBytes();
    SigningKey stranger;
    struct Case
    {
        const char* name;
        QByteArray served;
        std::optional<QByteArray> signature; // none: no .sig on the host
        QString publisherKey;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"tampered installer", content + "!", publisher.sign(content), publisher.publicKeyHex(), "does not match"},
        {"signed by another key", content, stranger.sign(content), publisher.publicKeyHex(), "does not match"},
        {"missing signature", content, std::nullopt, publisher.publicKeyHex(), "could not be fetched"},
        {"truncated signature", content, publisher.sign(content).left(32), publisher.publicKeyHex(), "64-byte"},
        {"no publisher key in the build", content, publisher.sign(content), QString(), "no publisher key"},
        {"malformed publisher key", content, publisher.sign(content), "abc", "not 64 hex digits"},
        {"oversized signature", content, QByteArray(UpdateService::kMaxSignatureBytes + 1, 'x'),
         publisher.publicKeyHex(), "larger than 4096 bytes"},
    };
    for (const Case& c : cases) {
        FakeVendorScope host;
        host.service().script("GET", "/files/pos_update", {200, c.served, 0, "application/octet-stream"});
        if (c.signature)
            host.service().script("GET", "/files/pos_update.sig", {200, *c.signature, 0, "application/octet-stream"});
        service.setSignatureVerifier(std::make_shared<Ed25519SignatureVerifier>(c.publisherKey));
        QSignalSpy abandoned(&service, &UpdateService::updateAbandoned);
        LogCapture log;

        install(host.service().endpoint() + "/files/pos_update");

        EXPECT_TRUE(launcher->starts().isEmpty()) << c.name;
        EXPECT_TRUE(quitCodes.isEmpty()) << c.name;
        EXPECT_EQ(abandoned.count(), 1) << c.name;
        EXPECT_TRUE(log.contains(QStringLiteral("❌ Installer signature refused: "))) << c.name;
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.reason))) << c.name << "\n"
                                                               << log.lines().join("\n").toStdString();
        EXPECT_FALSE(QFile::exists(UpdateService::installerPath())) << c.name;
    }
}

TEST_F(UpdateServiceTest, AnUntrustedAddressIsRefusedBeforeAnythingIsDownloaded)
{
    const QByteArray content = installerBytes();
    publishInstaller(content, publisher.sign(content));
    service.setLoopbackHttpAllowed(false);
    QSignalSpy abandoned(&service, &UpdateService::updateAbandoned);
    LogCapture log;

    install(fake.service().endpoint() + "/files/pos_update");

    EXPECT_TRUE(log.contains("❌ Untrusted update URL rejected"));
    EXPECT_TRUE(fake.service().requests().isEmpty());
    EXPECT_EQ(presenter->popupsShown(), 0);
    EXPECT_EQ(abandoned.count(), 1);
    EXPECT_TRUE(launcher->starts().isEmpty());
}

TEST_F(UpdateServiceTest, FailuresAfterAcceptingCloseThePopupAndGiveTheStartBack)
{
    const QByteArray content = installerBytes();
    const QString url = publishInstaller(content, publisher.sign(content));
    scriptOffer(offerJson("1.2.0", fake.service().endpoint() + "/files/gone"));
    presenter->setAnswer(true);
    QSignalSpy abandoned(&service, &UpdateService::updateAbandoned);
    LogCapture log;

    EXPECT_TRUE(await(service.checkForUpdate(presenter)));
    ASSERT_TRUE(abandoned.wait(10000));
    EXPECT_TRUE(log.contains("❌ Update failed: the server answered with status 404"))
        << log.lines().join("\n").toStdString();
    EXPECT_EQ(presenter->popupsShown(), 1);
    EXPECT_FALSE(presenter->isPopupOpen());
    EXPECT_FALSE(service.isDialogShown());
    EXPECT_FALSE(QFile::exists(UpdateService::installerPath()));

    launcher->failStarts();
    install(url);
    EXPECT_EQ(abandoned.count(), 2);
    EXPECT_TRUE(log.contains("❌ Update failed: the installer could not be started"));
    EXPECT_TRUE(quitCodes.isEmpty());
}

TEST_F(UpdateServiceTest, ProgressFollowsTheBytesAgainstTheAnnouncedTotal)
{
    FakeDownloadHost host;
    const QByteArray content = installerBytes(64 * 1024);
    host.serveHalting("/pos_update", content, content.size() / 2);
    host.serve("/pos_update.sig", publisher.sign(content));

    auto installing = service.downloadAndInstall(presenter, host.url("/pos_update"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter->currentProgress() == 0.5; }, 10000))
        << presenter->currentProgress();
    host.release();
    await(std::move(installing));

    const QList<double> values = presenter->progressValues();
    ASSERT_GE(values.size(), 3);
    EXPECT_EQ(values.first(), 0.0);
    EXPECT_TRUE(values.contains(0.5));
    EXPECT_EQ(values.last(), 1.0);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(launcher->starts().size(), 1);
}

TEST_F(UpdateServiceTest, WithoutATotalSizeTheProgressStaysAtZeroUntilDone)
{
    FakeDownloadHost host;
    const QByteArray content = installerBytes();
    host.serveWithoutLength("/pos_update", content);
    host.serve("/pos_update.sig", publisher.sign(content));

    install(host.url("/pos_update"));

    EXPECT_EQ(presenter->progressValues(), QList<double>{0.0});
    EXPECT_EQ(presenter->progressAtClose(), 0.0);
    EXPECT_EQ(presenter->popupsShown(), 1);
    ASSERT_EQ(launcher->starts().size(), 1);
    EXPECT_EQ(launcher->starts().first().content, content);
}

TEST_F(UpdateServiceTest, ADownloadThatStopsDeliveringFails)
{
    FakeDownloadHost host;
    const QByteArray content = installerBytes();
    host.serveHalting("/pos_update", content, 1000);
    host.serve("/pos_update.sig", publisher.sign(content));
    service.setStallLimitMs(300);
    QSignalSpy abandoned(&service, &UpdateService::updateAbandoned);
    LogCapture log;

    install(host.url("/pos_update"));

    EXPECT_TRUE(log.contains("❌ Update failed: the download stalled: no data for 0.3 s"))
        << log.lines().join("\n").toStdString();
    EXPECT_FALSE(presenter->isPopupOpen());
    EXPECT_EQ(abandoned.count(), 1);
    EXPECT_TRUE(launcher->starts().isEmpty());
    EXPECT_FALSE(QFile::exists(UpdateService::installerPath()));
}

TEST_F(UpdateServiceTest, EveryRedirectMustLeadToAnAllowedHost)
{
    FakeDownloadHost allowed;
    FakeDownloadHost elsewhere;
    const QByteArray content = installerBytes();
    allowed.serve("/v2/pos_update", content);
    allowed.serve("/pos_update.sig", publisher.sign(content));
    allowed.redirect("/pos_update", "/v2/pos_update");
    install(allowed.url("/pos_update"));
    ASSERT_EQ(launcher->starts().size(), 1);
    EXPECT_EQ(launcher->starts().first().content, content);

    // "localhost" is the same machine but not a listed host.
    elsewhere.serve("/pos_update", content);
    elsewhere.serve("/pos_update.sig", publisher.sign(content));
    allowed.redirect("/moved", QString(elsewhere.url("/pos_update")).replace("127.0.0.1", "localhost"));
    QSignalSpy abandoned(&service, &UpdateService::updateAbandoned);
    LogCapture log;
    install(allowed.url("/moved"));

    EXPECT_TRUE(log.contains("a redirect to localhost was refused")) << log.lines().join("\n").toStdString();
    EXPECT_TRUE(elsewhere.requests().isEmpty());
    EXPECT_EQ(abandoned.count(), 1);
    EXPECT_EQ(launcher->starts().size(), 1);
}

} // namespace
