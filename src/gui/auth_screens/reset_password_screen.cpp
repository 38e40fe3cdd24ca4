/*
 * Fills one AuthFrame from top to bottom, in the order of the add calls, and names the controls so
 * they can be looked up by object name. The fields and the main button are left unconnected; the
 * login link is the one control with a handler, and it goes through the Navigator found from this
 * widget.
 */
#include "gui/auth_screens/reset_password_screen.h"

#include "gui/auth_screens/auth_frame.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_names.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ResetPasswordScreen::ResetPasswordScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("resetPasswordScreen"));
    auto* layout = new QVBoxLayout(this);
    // Without margins the frame reaches the edges of the page.
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new AuthFrame(nullptr, this);
    layout->addWidget(m_frame);

    m_frame->addLogo();
    m_frame->addTitle(QStringLiteral("Reset password?"));
    m_frame->addExplanation(QStringLiteral("Enter New Password & Confirm Password to get inside"));
    QLineEdit* password = m_frame->addPasswordField(QStringLiteral("New Password"),
                                                    QStringLiteral("Enter new password"), AuthFrame::Eye::Decoration);
    password->setObjectName(QStringLiteral("newPasswordField"));
    QLineEdit* confirmation = m_frame->addPasswordField(
        QStringLiteral("Confirm Password"), QStringLiteral("Confirm new password"), AuthFrame::Eye::Decoration);
    confirmation->setObjectName(QStringLiteral("confirmPasswordField"));

    // Changing the password is not offered by the service: the button is there and does nothing.
    QPushButton* change = m_frame->addMainButton(QStringLiteral("Change Password"));
    change->setObjectName(QStringLiteral("changePasswordButton"));

    QPushButton* login = m_frame->addLinkLine(QStringLiteral("Return to "), QStringLiteral("Login"));
    login->setObjectName(QStringLiteral("loginLink"));
    connect(login, &QPushButton::clicked, this, &ResetPasswordScreen::openLogin);
}

void ResetPasswordScreen::openLogin()
{
    // The navigator is looked up at the click and not kept; where none is found, the click has no
    // effect.
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushNamed(routeNames::login);
}
