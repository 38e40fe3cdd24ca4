#pragma once

#include "gui/shell/route_names.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class AuthFrame;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UserProvider;

// The first-time setup: the shop's owner creates the account with the vendor's service. A
// registration that works stores the owner here, binds the installation to that owner and, a
// second later, opens the login screen in its place, where the owner signs in. The e-mail address,
// username and password are not checked here beyond being filled in: the server decides.
class RemoteRegisterScreen : public QWidget
{
    Q_OBJECT

public:
    // The wait between the success toast and leaving the screen.
    static constexpr int kLeaveDelayMs = 1000;
    // How long the message bar stays.
    static constexpr int kMessageBarMs = 4000;

    using UrlOpener = std::function<bool(const QUrl&)>;

    static QString routeName() { return QString::fromUtf8(routeNames::remoteRegister); }

    // The vendor's pages on the web host of the configured service endpoint: "https://<host>/<path>".
    // A loopback endpoint (the local stand-in service) keeps its own scheme and port.
    static QUrl legalPageUrl(const QString& path);
    static QUrl termsUrl() { return legalPageUrl(QStringLiteral("/terms.html")); }
    static QUrl privacyUrl() { return legalPageUrl(QStringLiteral("/privacy.html")); }

    // Registers the owner through `users`.
    explicit RemoteRegisterScreen(UserProvider& users, QWidget* parent = nullptr);

    // What opens a web page: the system's default browser unless replaced. Answers whether the page
    // opened.
    void setUrlOpener(UrlOpener opener) { m_urlOpener = std::move(opener); }

    AuthFrame* frame() const { return m_frame; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* usernameField() const { return m_username; }
    QLineEdit* emailField() const { return m_email; }
    QLineEdit* passwordField() const { return m_password; }
    QLineEdit* confirmationField() const { return m_confirmation; }
    QCheckBox* termsBox() const { return m_terms; }
    QPushButton* termsLink() const { return m_termsLink; }
    QPushButton* privacyLink() const { return m_privacyLink; }
    QPushButton* createAccountButton() const { return m_createAccount; }
    QPushButton* loginLink() const { return m_login; }
    // The transient bar at the bottom of the screen; hidden while it has nothing to say.
    QLabel* messageBar() const { return m_messageBar; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addTermsRow();
    void showLoading();
    QCoro::Task<void> registerAccount();
    void openLogin();
    void openLegalUrl(const QUrl& address);
    void showMessage(const QString& text);
    void placeMessageBar();

    QPointer<UserProvider> m_users;
    AuthFrame* m_frame = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_username = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirmation = nullptr;
    QCheckBox* m_terms = nullptr;
    QPushButton* m_termsLink = nullptr;
    QPushButton* m_privacyLink = nullptr;
    QPushButton* m_createAccount = nullptr;
    QPushButton* m_login = nullptr;
    QLabel* m_messageBar = nullptr;
    QTimer m_messageTimer;
    UrlOpener m_urlOpener;
};
