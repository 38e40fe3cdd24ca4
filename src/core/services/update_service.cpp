/*
 * Takes an update from the version check to a started installer. checkForUpdate fetches the offer,
 * compares versions and shows the dialog; on acceptance a zero timer starts downloadAndInstall,
 * which tests the address, downloads the installer, verifies its detached signature, compares its
 * digest just before the launch and quits after a delay. m_dialogShown stays set during all this,
 * so that a second offer is not shown; abandon clears it and emits updateAbandoned. The helpers
 * report failure by throwing, and the coroutines that drive the flow catch and log it.
 */
#include "core/services/update_service.h"

#include "core/platform/app_paths.h"
#include "core/platform/ed25519_signature_verifier.h"
#include "core/platform/process_installer_launcher.h"
#include "core/pos_error.h"
#include "core/services/server_side_services/rest_client.h"
#include "core/services/update_downloader.h"
#include "core/services/update_presenter.h"
#include "core/services/update_progress.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <sodium.h>

#include <chrono>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcUpdate, "varnek.update")

namespace {

// Serves the update directory, where the execute right allows entry, and the verified installer,
// where it allows the start.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
// 1 << 20 is 1,048,576 bytes, the most digestOfFile asks for in one read.
constexpr qint64 kDigestChunk = 1 << 20;

[[noreturn]] void failWith(const QString& reason)
{
    throw std::runtime_error(reason.toStdString());
}

// The host names of a list, in the form QUrl gives a parsed host (lower case, ASCII-compatible).
QStringList normalisedHosts(const QStringList& hosts)
{
    QStringList result;
    for (const QString& host : hosts) {
        // toAce gives an empty result for a name it cannot convert, and such an entry is dropped.
        // " Shop.Example " becomes "shop.example".
        const QString name = QString::fromLatin1(QUrl::toAce(host.trimmed())).toLower();
        if (!name.isEmpty())
            result << name;
    }
    return result;
}

bool isLoopbackHost(const QString& host)
{
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The detached signature lies beside the installer: the same address with ".sig" after the path.
QUrl signatureUrl(const QUrl& installer)
{
    QUrl url = installer;
    // Reading and setting the path both in decoded form keeps a percent sign from being encoded
    // twice. The query stays: /a/setup?k=1 becomes /a/setup.sig?k=1.
    url.setPath(installer.path(QUrl::FullyDecoded) + QStringLiteral(".sig"), QUrl::DecodedMode);
    return url;
}

// BLAKE2b of the bytes that were verified, to recognise them again at start.
QByteArray digestOf(const QByteArray& content)
{
    // Calling this repeatedly is fine: sodium_init returns 1 when the library is already
    // initialised, and only a negative value is a failure.
    if (sodium_init() < 0)
        failWith(QStringLiteral("the hashing library could not be initialised"));
    QByteArray digest(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), size_t(digest.size()),
                       reinterpret_cast<const unsigned char*>(content.constData()),
                       static_cast<unsigned long long>(content.size()), nullptr, 0);
    return digest;
}

// Must give the same result as digestOf for the same bytes, because startInstaller compares the
// two: same output size and no key. It reads in chunks, so the installer need not fit in memory
// here.
QByteArray digestOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        failWith(QStringLiteral("the installer could not be read: %1").arg(file.errorString()));
    if (sodium_init() < 0)
        failWith(QStringLiteral("the hashing library could not be initialised"));
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(kDigestChunk);
        // An empty chunk is a failure only when the file also reports an error; hashing an empty
        // chunk changes nothing.
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            failWith(QStringLiteral("the installer could not be read: %1").arg(file.errorString()));
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()),
                                  static_cast<unsigned long long>(chunk.size()));
    }
    QByteArray digest(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(digest.data()), size_t(digest.size()));
    return digest;
}

} // namespace

UpdateService::UpdateService(QObject* parent)
    : QObject(parent), m_allowedHosts(normalisedHosts(buildAllowedHosts())),
      m_verifier(std::make_shared<Ed25519SignatureVerifier>()),
      m_launcher(std::make_shared<ProcessInstallerLauncher>()),
      m_quitter([](int code) { QCoreApplication::exit(code); })
{
}

UpdateService::~UpdateService() = default;

UpdateService& UpdateService::instance()
{
    static UpdateService service;
    return service;
}

QString UpdateService::runningVersion()
{
    return QStringLiteral(VARNEK_APP_VERSION);
}

QStringList UpdateService::buildAllowedHosts()
{
    // Splits at commas and skips empty pieces; spaces around a name are left for normalisedHosts
    // to trim.
    return QStringLiteral(VARNEK_UPDATE_HOSTS).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void UpdateService::setAllowedHosts(const QStringList& hosts)
{
    // Needs the same normal form as the build's list, because isTrustedDownloadUrl compares hosts
    // as exact strings.
    m_allowedHosts = normalisedHosts(hosts);
}

void UpdateService::setSignatureVerifier(std::shared_ptr<CodeSignatureVerifier> verifier)
{
    m_verifier = std::move(verifier);
}

void UpdateService::setInstallerLauncher(std::shared_ptr<InstallerLauncher> launcher)
{
    m_launcher = std::move(launcher);
}

void UpdateService::setQuitter(std::function<void(int)> quitter)
{
    m_quitter = std::move(quitter);
}

// True means that the offer was accepted and the download is scheduled, not that anything was
// installed. A failed check is logged and answers false, just like a version that is not newer.
QCoro::Task<bool> UpdateService::checkForUpdate(std::shared_ptr<UpdatePresenter> presenter)
{
    Offer offer;
    try {
        auto reading = fetchOffer();
        const std::optional<Offer> fetched = co_await std::move(reading);
        if (!fetched)
            co_return false;
        offer = *fetched;
    } catch (const std::exception& error) {
        qCWarning(lcUpdate).noquote() << QStringLiteral("❌ Update check failed: ") + errorMessage(error);
        co_return false;
    }
    qCInfo(lcUpdate).noquote() << QStringLiteral("📦 Current Version: ") + runningVersion();
    qCInfo(lcUpdate).noquote() << QStringLiteral("🌐 Server Version: ") + offer.version;

    // Nothing is awaited between this test and setting the flag, so of two overlapping checks only
    // one shows its offer.
    if (!isUpdateAvailable(offer.version) || m_dialogShown)
        co_return false;
    m_dialogShown = true;
    auto offering = showUpdateDialog(std::move(presenter), offer.downloadUrl, offer.forceUpdate);
    co_return co_await std::move(offering);
}

QCoro::Task<std::optional<UpdateService::Offer>> UpdateService::fetchOffer()
{
    const QUrl address(RestClient::instance().baseAddress() + QStringLiteral("/updates/latest"));
    auto requesting = RestClient::instance().get(address);
    const RestReply reply = co_await std::move(requesting);
    if (reply.status < 200 || reply.status > 299)
        failWith(QStringLiteral("the server answered with status %1").arg(reply.status));
    const QJsonObject body = reply.jsonObject();
    const QJsonValue success = body.value(QStringLiteral("success"));
    // Another 2xx status, or a "success" that is not the boolean true (the number 1, for
    // instance), means no offer and is not an error. The body is decoded before this test, so it
    // must be JSON even then.
    if (reply.status != 200 || !success.isBool() || !success.toBool())
        co_return std::nullopt;

    const QJsonValue data = body.value(QStringLiteral("data"));
    if (!data.isObject())
        failWith(QStringLiteral("\"data\" is not an object"));
    const QJsonObject offer = data.toObject();
    const QJsonValue version = offer.value(QStringLiteral("version"));
    const QJsonValue downloadUrl = offer.value(QStringLiteral("download_url"));
    if (!version.isString())
        failWith(QStringLiteral("\"version\" is not a text"));
    if (!downloadUrl.isString())
        failWith(QStringLiteral("\"download_url\" is not a text"));
    const QJsonValue force = offer.value(QStringLiteral("force_update"));
    // Only the number 1 makes the offer mandatory; true, the text "1" or a missing field leaves it
    // optional.
    co_return Offer{version.toString(), downloadUrl.toString(), force.isDouble() && force.toDouble() == 1.0};
}

// A version that cannot be parsed is logged and counts as not newer, so no dialog appears for it.
bool UpdateService::isUpdateAvailable(const QString& version) const
{
    QString error;
    const bool newer = isNewerVersion(runningVersion(), version, &error);
    if (!error.isEmpty())
        qCWarning(lcUpdate).noquote() << QStringLiteral("⚠️ Version compare error: ") + error;
    return newer;
}

bool UpdateService::isNewerVersion(const QString& running, const QString& offered, QString* error)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[0-9]+$"));
    const auto parse = [error](const QString& version, QList<qulonglong>* parts) {
        for (const QString& part : version.split(QLatin1Char('.'))) {
            bool ok = false;
            // The pattern turns away signs, inner letters and the empty part of "1..2"; ok then
            // catches a number too large for 64 bits.
            const qulonglong number = wholeNumber.match(part).hasMatch() ? part.toULongLong(&ok) : 0;
            if (!ok) {
                if (error)
                    *error = QStringLiteral("\"%1\" in \"%2\" is not a whole number").arg(part, version);
                return false;
            }
            parts->append(number);
        }
        return true;
    };
    QList<qulonglong> current;
    QList<qulonglong> candidate;
    if (!parse(running, &current) || !parse(offered, &candidate))
        return false;
    for (qsizetype i = 0; i < candidate.size(); ++i) {
        if (i >= current.size() || candidate[i] > current[i])
            return true;
        if (candidate[i] < current[i])
            return false;
    }
    return false;
}

QCoro::Task<bool> UpdateService::showUpdateDialog(std::shared_ptr<UpdatePresenter> presenter, QString downloadUrl,
                                                  bool forceUpdate)
{
    // Stays false when the dialog throws, so a failed dialog is treated like a declined one.
    bool accepted = false;
    try {
        auto asking = presenter->showUpdateDialog(forceUpdate);
        accepted = co_await std::move(asking);
    } catch (const std::exception& error) {
        qCWarning(lcUpdate).noquote() << QStringLiteral("❌ Update check failed: ") + errorMessage(error);
    }
    if (!accepted) {
        // Lets a later check offer the update again.
        m_dialogShown = false;
        co_return false;
    }
    // Running from the event loop lets this coroutine answer its caller before the download
    // begins. The lambda's copy of the shared pointer keeps the presenter alive until then, and
    // with this as context the call is dropped if the service is destroyed first.
    QTimer::singleShot(0, this, [this, presenter, downloadUrl] { downloadAndInstall(presenter, downloadUrl); });
    co_return true;
}

bool UpdateService::isTrustedDownloadUrl(const QString& url) const
{
    // In strict mode a malformed address becomes invalid instead of being repaired by QUrl.
    return isTrustedDownloadUrl(QUrl(url, QUrl::StrictMode));
}

bool UpdateService::isTrustedDownloadUrl(const QUrl& url) const
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    // This is the form in which normalisedHosts stores its names. The match is exact: with
    // "example.com" on the list, "dl.example.com" is refused.
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if (!m_allowedHosts.contains(host))
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    // Plain http needs the flag as well as a loopback host, and that host must already have passed
    // the list above.
    return scheme == QLatin1String("http") && m_loopbackHttpAllowed && isLoopbackHost(host);
}

QString UpdateService::installerDirectory()
{
    const QString dir = QDir(AppPaths::appDataDir()).filePath(QStringLiteral("updates"));
    const QFileInfo info(dir);
    // The link test stands apart because exists follows a link and is false for one that points
    // nowhere. Both tests come before setPermissions, which would otherwise act on the link's
    // target.
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        failWith(QStringLiteral("%1 is not a plain directory").arg(dir));
    if (!info.exists() && !QDir().mkdir(dir, kOwnerOnly))
        failWith(QStringLiteral("the directory %1 could not be created").arg(dir));
    // An older directory may have been made with wider rights: only this user may write here.
    if (!QFile::setPermissions(dir, kOwnerOnly))
        failWith(QStringLiteral("the directory %1 could not be made private").arg(dir));
    return dir;
}

// Also creates the directory or tightens its rights on the way, so it can throw.
QString UpdateService::installerPath()
{
    return QDir(installerDirectory()).filePath(QStringLiteral("pos_update"));
}

// The timer that starts this does not await the task, so errors are handled here: the early
// returns and the catch go through abandon, and only a launched installer leads to the quitter.
QCoro::Task<void> UpdateService::downloadAndInstall(std::shared_ptr<UpdatePresenter> presenter, QString url)
{
    if (!isTrustedDownloadUrl(url)) {
        qCWarning(lcUpdate).noquote() << "❌ Untrusted update URL rejected";
        abandon();
        co_return;
    }
    // Parsed in the same strict mode as in the test above, so the address used is the one that was
    // tested.
    const QUrl address(url, QUrl::StrictMode);
    // Lives in this coroutine's frame while the popup points to it, so the popup has to be closed
    // before the coroutine ends, on success and in the catch alike.
    UpdateProgress progress;
    // Empty until installerPath succeeds, which tells the catch whether there is a path to remove.
    QString installer;
    try {
        installer = installerPath();
        presenter->showDownloadingPopup(&progress);
        auto downloading = downloadInstaller(address, installer, &progress);
        co_await std::move(downloading);
        presenter->closeDownloadingPopup();
        qCInfo(lcUpdate).noquote() << "✅ Download completed";

        if (!QFileInfo::exists(installer)) {
            qCWarning(lcUpdate).noquote() << "❌ File missing!";
            abandon();
            co_return;
        }
        auto verifying = verifyInstaller(address, installer);
        const std::optional<QByteArray> digest = co_await std::move(verifying);
        // No digest means a refused signature; verifyInstaller has already logged the reason.
        if (!digest) {
            QFile::remove(installer);
            abandon();
            co_return;
        }
        qCInfo(lcUpdate).noquote() << "✅ File exists, starting installer...";
        startInstaller(installer, *digest);

        qCInfo(lcUpdate).noquote() << "⏳ Waiting before closing app...";
        // This wait does not block: the event loop runs on until the quitter is called.
        auto waiting = QCoro::sleepFor(std::chrono::milliseconds(m_quitDelayMs));
        co_await std::move(waiting);
        m_quitter(0);
    } catch (const std::exception& error) {
        // Also reached when the popup was not yet shown or is already closed, which
        // closeDownloadingPopup has to tolerate.
        presenter->closeDownloadingPopup();
        qCWarning(lcUpdate).noquote() << QStringLiteral("❌ Update failed: ") + errorMessage(error);
        // A partial or unstarted download is of no further use.
        if (!installer.isEmpty())
            QFile::remove(installer);
        abandon();
    }
}

QCoro::Task<void> UpdateService::downloadInstaller(QUrl url, QString path, UpdateProgress* progress)
{
    // A fresh file each time: whatever lay there before (even a link) is not written through.
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        QFile::remove(path);
    QFile file(path);
    // NewOnly makes the open fail if something has appeared at the path since the removal. The
    // file has no execute right yet; startInstaller adds it after verification.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        failWith(QStringLiteral("the installer file could not be created: %1").arg(file.errorString()));

    UpdateDownloader::Options options;
    options.trusted = [this](const QUrl& address) { return isTrustedDownloadUrl(address); };
    options.stallLimitMs = m_stallLimitMs;
    options.progress = [progress](qint64 received, qint64 total) {
        // Without an announced length total is -1 and the progress stays where it is; 25 of 100
        // bytes give 0.25.
        if (total > 0)
            progress->setValue(double(received) / double(total));
    };
    auto fetching = UpdateDownloader::fetch(url, &file, options);
    co_await std::move(fetching);
    // QFile buffers its writes, so a full disk may show only at this flush.
    if (!file.flush())
        failWith(QStringLiteral("the installer could not be written: %1").arg(file.errorString()));
    file.close();
}

// Answers the digest of the verified bytes, or nullopt when the signature could not be fetched or
// was refused; throws when the installer itself cannot be read.
QCoro::Task<std::optional<QByteArray>> UpdateService::verifyInstaller(QUrl url, QString path)
{
    QBuffer signature;
    signature.open(QIODevice::WriteOnly);
    QString refusal;
    try {
        UpdateDownloader::Options options;
        options.trusted = [this](const QUrl& address) { return isTrustedDownloadUrl(address); };
        options.stallLimitMs = m_stallLimitMs;
        // The signature is collected in memory, so this limit also bounds what an oversized reply
        // can take up.
        options.maxBytes = kMaxSignatureBytes;
        auto fetching = UpdateDownloader::fetch(signatureUrl(url), &signature, options);
        co_await std::move(fetching);
    } catch (const std::exception& error) {
        refusal = QStringLiteral("the signature could not be fetched: ") + errorMessage(error);
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        failWith(QStringLiteral("the installer could not be read: %1").arg(file.errorString()));
    // Read once, so that the verifier and digestOf see the same bytes and the digest stands for
    // exactly what was verified, even if the file changes later.
    const QByteArray content = file.readAll();
    file.close();
    if (refusal.isEmpty()) {
        const SignatureVerdict verdict = m_verifier->verify(content, signature.data());
        if (!verdict.valid)
            refusal = verdict.reason;
    }
    if (!refusal.isEmpty()) {
        qCWarning(lcUpdate).noquote() << QStringLiteral("❌ Installer signature refused: ") + refusal;
        co_return std::nullopt;
    }
    co_return digestOf(content);
}

void UpdateService::startInstaller(const QString& path, const QByteArray& verifiedDigest)
{
    // Done before the digest check, so that nothing but the launch follows that check.
    if (!QFile::setPermissions(path, kOwnerOnly))
        failWith(QStringLiteral("the installer could not be made executable"));
    // Only what was verified is started: the file must still be the same plain file, byte for byte.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || digestOfFile(path) != verifiedDigest)
        failWith(QStringLiteral("the installer changed after its signature was checked"));
    qCInfo(lcUpdate).noquote() << "🚀 Launching installer...";
    if (!m_launcher->start(path, {}))
        failWith(QStringLiteral("the installer could not be started"));
}

// The flag is cleared before the signal, so a slot that starts a new check at once can already
// show its offer.
void UpdateService::abandon()
{
    m_dialogShown = false;
    Q_EMIT updateAbandoned();
}
