/*
 * Shows four one-digit boxes for a code and moves the focus along as they are filled. The
 * constructor creates the boxes with makeBox(), which limits each to a single digit and connects
 * its changes to boxEdited(). That method searches the focus chain for the next usable control on
 * this screen. The main button pushes the reset page without reading the boxes, so the page moves
 * on whatever they hold.
 */
#include "gui/auth_screens/otp_verification_screen.h"

#include "gui/auth_screens/auth_frame.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_names.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Design units.
constexpr double boxSize = 70;
constexpr double boxTextSize = 24;
constexpr double boxSpacing = 16;
constexpr double timerSize = 14;
constexpr double gapAboveBoxes = 32;
constexpr double gapAboveTimer = 24;

} // namespace

OTPVerificationScreen::OTPVerificationScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("otpVerificationScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new AuthFrame(nullptr, this);
    layout->addWidget(m_frame);

    m_frame->addLogo();
    m_frame->addTitle(QStringLiteral("Email, OTP Verification"));
    m_frame->addExplanation(QStringLiteral("OTP sent to your Email Address ending ") + maskedSampleAddress());

    auto* boxes = new QHBoxLayout;
    boxes->setContentsMargins(0, 0, 0, 0);
    // Equal stretches on both sides keep the boxes centred. Four boxes of 70 with three gaps of 16
    // take 4 * 70 + 3 * 16 = 328 design units.
    boxes->addStretch(1);
    for (int number = 1; number <= 4; ++number) {
        QLineEdit* box = makeBox(number);
        m_boxes << box;
        boxes->addWidget(box);
    }
    boxes->addStretch(1);
    m_frame->addRow(boxes, gapAboveBoxes);
    // A layout's spacing is in pixels and does not follow the scale by itself, so it is set again
    // on each change.
    m_frame->onRescale([boxes] { boxes->setSpacing(Scaler::w(boxSpacing)); });

    auto* timer = new QLabel(QStringLiteral("00:54s"));
    timer->setObjectName(QStringLiteral("timerLabel"));
    timer->setAlignment(Qt::AlignCenter);
    timer->setStyleSheet(QStringLiteral("color: %1;").arg(palette::css(palette::danger)));
    m_frame->onRescale([timer] { timer->setFont(Scaler::font(timerSize, QFont::DemiBold)); });
    m_frame->addWidget(timer, gapAboveTimer, Qt::AlignHCenter);

    // Resending is not offered by the service: the link is there and does nothing.
    QPushButton* resend = m_frame->addLinkLine(QStringLiteral("Didn't get the OTP? "), QStringLiteral("Resend OTP"));
    resend->setObjectName(QStringLiteral("resendLink"));

    QPushButton* verify = m_frame->addMainButton(QStringLiteral("Verify & Proceed"));
    verify->setObjectName(QStringLiteral("verifyButton"));
    connect(verify, &QPushButton::clicked, this, &OTPVerificationScreen::verify);
}

QLineEdit* OTPVerificationScreen::makeBox(int number)
{
    auto* box = new QLineEdit;
    box->setObjectName(QStringLiteral("codeBox%1").arg(number));
    box->setMaxLength(1);
    // The validator refuses everything but 0 to 9, and the box owns it as its parent. The input
    // hint below only suggests a digit keyboard and would not keep letters out.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]")), box));
    box->setInputMethodHints(Qt::ImhDigitsOnly);
    box->setAlignment(Qt::AlignCenter);
    // The large digit needs the room the common field padding would take.
    box->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px; }"));
    m_frame->onRescale([box] {
        box->setFont(Scaler::font(boxTextSize, QFont::Bold));
        box->setFixedSize(Scaler::w(boxSize), Scaler::h(boxSize));
    });
    // textChanged also fires when the text is set from code, so filling a box that way moves the
    // focus too.
    connect(box, &QLineEdit::textChanged, this, [this, box] { boxEdited(box); });
    return box;
}

void OTPVerificationScreen::boxEdited(QLineEdit* box)
{
    // With a maximum length of 1 the size is 0 or 1. Clearing a box gives 0 and leaves the focus
    // there, so the user can type a new digit.
    if (box->text().size() != 1)
        return;
    // Qt's focus chain is a ring through the whole window, so the walk ends when it comes back to
    // `box`. If nothing suitable turns up, the focus stays put.
    for (QWidget* next = box->nextInFocusChain(); next && next != box; next = next->nextInFocusChain()) {
        if (!isAncestorOf(next))
            continue;
        // isVisibleTo(this) ignores whether the screen itself is showing, so the walk gives the
        // same result on a page that is not on display yet.
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(this)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void OTPVerificationScreen::verify()
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushNamed(routeNames::resetPassword);
}
