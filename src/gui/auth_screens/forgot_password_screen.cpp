/*
 * Shows the page that asks for an e-mail address during password recovery and turns its two
 * buttons into navigation. The constructor adds the elements through AuthFrame in the order they
 * appear on screen and connects the clicks to submit() and openLogin(). Both push a named route,
 * so this page stays beneath the new one. The field's text is not read, so an empty address moves
 * on just like a filled one.
 */
#include "gui/auth_screens/forgot_password_screen.h"

#include "gui/auth_screens/auth_frame.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_names.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ForgotPasswordScreen::ForgotPasswordScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("forgotPasswordScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new AuthFrame(nullptr, this);
    layout->addWidget(m_frame);

    m_frame->addLogo();
    m_frame->addTitle(QStringLiteral("Forgot password?"));
    m_frame->addExplanation(
        QStringLiteral("If you forgot your password, well, then we'll email you instructions to reset your password."));
    QLineEdit* email =
        m_frame->addField(QStringLiteral("Email Address"), QStringLiteral("Enter your email"), QStringLiteral("email"));
    email->setObjectName(QStringLiteral("emailField"));

    QPushButton* submit = m_frame->addMainButton(QStringLiteral("Submit"));
    submit->setObjectName(QStringLiteral("submitButton"));
    connect(submit, &QPushButton::clicked, this, &ForgotPasswordScreen::submit);

    QPushButton* login = m_frame->addLinkLine(QStringLiteral("Return to "), QStringLiteral("Login"));
    login->setObjectName(QStringLiteral("loginLink"));
    connect(login, &QPushButton::clicked, this, &ForgotPasswordScreen::openLogin);
}

void ForgotPasswordScreen::submit()
{
    // Navigator::of is asked on each click instead of being stored; when it gives null, the click
    // does nothing.
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushNamed(routeNames::verifyCode);
}

void ForgotPasswordScreen::openLogin()
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushNamed(routeNames::login);
}
