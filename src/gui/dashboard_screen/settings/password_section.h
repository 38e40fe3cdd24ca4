#pragma once

#include <QFrame>

#include <qcoro/qcorotask.h>

class BusyButton;
class QLineEdit;
class UserProvider;

// Changes the signed-in user's password: the current one, the new one and its confirmation, all
// typed hidden. The passwords are handed on exactly as typed, as every sign-in takes them.
class PasswordSection : public QFrame
{
    Q_OBJECT

public:
    static constexpr int minimumLength = 6;

    // Changes the password through `users`, which outlives the section.
    explicit PasswordSection(UserProvider& users, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }

private:
    QCoro::Task<void> updatePassword();
    void setBusy(bool busy);

    UserProvider& m_users;
    QLineEdit* m_current = nullptr;
    QLineEdit* m_new = nullptr;
    QLineEdit* m_confirm = nullptr;
    BusyButton* m_update = nullptr;
    bool m_busy = false;
};
