#pragma once

#include "gui/shell/route_names.h"

#include <QList>
#include <QWidget>

class AuthFrame;
class QLineEdit;

// The second page of the password-recovery flow: four boxes for a one-time code. It checks and
// sends nothing; the explanation's address and the timer are fixed texts, "Resend OTP" does
// nothing, and "Verify & Proceed" opens the reset page on top of it.
class OTPVerificationScreen : public QWidget
{
    Q_OBJECT

public:
    static QString routeName() { return QString::fromUtf8(routeNames::verifyCode); }
    // The masked sample address of the explanation; never the user's own.
    static QString maskedSampleAddress() { return QStringLiteral("******@example.com"); }

    explicit OTPVerificationScreen(QWidget* parent = nullptr);

    AuthFrame* frame() const { return m_frame; }
    QList<QLineEdit*> codeBoxes() const { return m_boxes; }

private:
    QLineEdit* makeBox(int number);
    // Typing walks on: a box that now holds its one digit hands the focus to the next control.
    void boxEdited(QLineEdit* box);
    void verify();

    AuthFrame* m_frame = nullptr;
    QList<QLineEdit*> m_boxes;
};
