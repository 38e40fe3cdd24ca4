#pragma once

#include "gui/shell/route_names.h"

#include <QWidget>

class AuthFrame;

// The last page of the password-recovery flow: two fields for a new password. Nothing typed is
// read or checked and "Change Password" does nothing; "Login" opens the login page on top of it.
class ResetPasswordScreen : public QWidget
{
    Q_OBJECT

public:
    static QString routeName() { return QString::fromUtf8(routeNames::resetPassword); }

    explicit ResetPasswordScreen(QWidget* parent = nullptr);

    AuthFrame* frame() const { return m_frame; }

private:
    void openLogin();

    AuthFrame* m_frame = nullptr;
};
