#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

class AuthFrame;
class QCheckBox;
class QLineEdit;
class QPushButton;
class SyncManager;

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

    static QString routeName() { return QStringLiteral("/"); }

    explicit LoginScreen(QWidget* parent = nullptr);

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

    AuthFrame* m_frame = nullptr;
    QLineEdit* m_identifier = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_rememberMe = nullptr;
    QPushButton* m_signIn = nullptr;
    QPushButton* m_register = nullptr;
};
