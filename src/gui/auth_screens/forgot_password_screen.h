#pragma once

#include "gui/shell/route_names.h"

#include <QWidget>

class AuthFrame;

// The first page of the password-recovery flow: asks for the e-mail address. It reads nothing
// that is typed and calls no service; "Submit" opens the code page on top of it and "Login" opens
// the login page on top of it.
class ForgotPasswordScreen : public QWidget
{
    Q_OBJECT

public:
    static QString routeName() { return QString::fromUtf8(routeNames::forgotPassword); }

    explicit ForgotPasswordScreen(QWidget* parent = nullptr);

    AuthFrame* frame() const { return m_frame; }

private:
    void submit();
    void openLogin();

    AuthFrame* m_frame = nullptr;
};
