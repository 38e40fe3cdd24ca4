#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class CodeSignatureVerifier;
class InstallerLauncher;
class UpdatePresenter;
class UpdateProgress;

// The check for a newer version at start-up and, when the user takes it, the installer: download
// from an allowed host into the application's private "updates" directory, signature check of the
// very bytes that will run, start of the installer and the end of this application 10 s later.
//
// An accepted update that does not go ahead (refused address, failed or stalled download, refused
// signature, installer not started) emits updateAbandoned(), so the caller that was told "true"
// can go on as if no update had been offered.
class UpdateService : public QObject
{
    Q_OBJECT

public:
    static constexpr int kQuitDelayMs = 10000;
    static constexpr int kStallLimitMs = 60000;
    static constexpr qint64 kMaxSignatureBytes = 4096;

    explicit UpdateService(QObject* parent = nullptr);
    ~UpdateService() override;

    static UpdateService& instance();

    // The version this build is: "1.0.0".
    static QString runningVersion();
    // The hosts an installer may come from, as set in this build (VARNEK_UPDATE_HOSTS).
    static QStringList buildAllowedHosts();

    // Asks the service for the latest version and offers it when it is newer. Answers true when
    // the user took it with "Update Now" (the download then starts on the next turn of the event
    // loop, so a caller that connects to updateAbandoned() on receiving true misses nothing);
    // false in every other case, failures included.
    QCoro::Task<bool> checkForUpdate(std::shared_ptr<UpdatePresenter> presenter);

    // Whether `version` (dotted whole numbers) is newer than the running version; a part that is
    // not a whole number logs the compare error and answers false.
    bool isUpdateAvailable(const QString& version) const;
    static bool isNewerVersion(const QString& running, const QString& offered, QString* error = nullptr);

    // https and a host on the allow-list; plain http only for a loopback host on the list, and only
    // when allowed for tests. Port, path and user information do not matter.
    bool isTrustedDownloadUrl(const QString& url) const;
    bool isTrustedDownloadUrl(const QUrl& url) const;

    // Downloads, verifies and starts the installer, then ends the application. Returns when the
    // update did not go ahead (after updateAbandoned()) or after asking the application to end.
    QCoro::Task<void> downloadAndInstall(std::shared_ptr<UpdatePresenter> presenter, QString url);

    // The private directory the installer is downloaded into (created with mode 0700) and its file.
    static QString installerDirectory();
    static QString installerPath();

    // Set from the moment an offer is shown until the update ends without replacing the application.
    bool isDialogShown() const { return m_dialogShown; }

    QStringList allowedHosts() const { return m_allowedHosts; }
    void setAllowedHosts(const QStringList& hosts);
    void setLoopbackHttpAllowed(bool allowed) { m_loopbackHttpAllowed = allowed; }
    void setStallLimitMs(int limitMs) { m_stallLimitMs = limitMs; }
    void setQuitDelayMs(int delayMs) { m_quitDelayMs = delayMs; }
    void setSignatureVerifier(std::shared_ptr<CodeSignatureVerifier> verifier);
    void setInstallerLauncher(std::shared_ptr<InstallerLauncher> launcher);
    // What ends the application: QCoreApplication::exit unless replaced.
    void setQuitter(std::function<void(int)> quitter);

Q_SIGNALS:
    void updateAbandoned();

private:
    struct Offer
    {
        QString version;
        QString downloadUrl;
        bool forceUpdate = false;
    };

    QCoro::Task<std::optional<Offer>> fetchOffer();
    QCoro::Task<bool> showUpdateDialog(std::shared_ptr<UpdatePresenter> presenter, QString downloadUrl,
                                       bool forceUpdate);
    QCoro::Task<void> downloadInstaller(QUrl url, QString path, UpdateProgress* progress);
    QCoro::Task<std::optional<QByteArray>> verifyInstaller(QUrl url, QString path);
    void startInstaller(const QString& path, const QByteArray& verifiedDigest);
    void abandon();

    bool m_dialogShown = false;
    QStringList m_allowedHosts;
    bool m_loopbackHttpAllowed = false;
    int m_stallLimitMs = kStallLimitMs;
    int m_quitDelayMs = kQuitDelayMs;
    std::shared_ptr<CodeSignatureVerifier> m_verifier;
    std::shared_ptr<InstallerLauncher> m_launcher;
    std::function<void(int)> m_quitter;
};
