#pragma once

#include "gui/shell/route_names.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AuthFrame;
class QCheckBox;
class QLineEdit;
class QPushButton;
class SyncManager;
class UserProvider;

// The sign-in screen: an e-mail address or a username and the password. A sign-in that works starts
// a synchronisation pass and, a second later, opens the home dashboard (owners and admins) or the
// point-of-sale screen (staff) in its place. The identifier is filled in when the user asked to be
// remembered.
class LoginScreen : public QWidget
{
    Q_OBJECT

public:
    // The wait between the success toast and leaving the screen.
    static constexpr int kLeaveDelayMs = 1000;

    static QString routeName() { return QString::fromUtf8(routeNames::login); }

    // Signs in through `users` and starts a pass of `syncManager` after a sign-in that works.
    LoginScreen(UserProvider& users, SyncManager& syncManager, QWidget* parent = nullptr);

    AuthFrame* frame() const { return m_frame; }
    QLineEdit* identifierField() const { return m_identifier; }
    QLineEdit* passwordField() const { return m_password; }
    QCheckBox* rememberMeBox() const { return m_rememberMe; }
    QPushButton* signInButton() const { return m_signIn; }
    QPushButton* registerLink() const { return m_register; }

private:
    void loadSavedCredentials();
    void showLoading();
    QCoro::Task<void> login();
    void openRegistration();
    // Runs a pass beside the navigation; the screen does not wait for it.
    static QCoro::Task<void> flushInBackground(SyncManager* manager);

    QPointer<UserProvider> m_users;
    QPointer<SyncManager> m_syncManager;
    AuthFrame* m_frame = nullptr;
    QLineEdit* m_identifier = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_rememberMe = nullptr;
    QPushButton* m_signIn = nullptr;
    QPushButton* m_register = nullptr;
};
