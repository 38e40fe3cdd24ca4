/*
 * Builds a modal-style offer with a title row, a message and a button row, and turns the user's
 * choice into a dialog result. The force flag, fixed at construction, acts twice: it leaves out
 * the controls that decline, and it makes the remaining ways out do nothing. Declining by button
 * or by a click outside runs through reject(), while a window close request is stopped separately
 * in closeEvent().
 */
#include "gui/shell/update_offer_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kPanelWidth = 440;

} // namespace

UpdateOfferDialog::UpdateOfferDialog(bool forceUpdate, QWidget* parent)
    : DimmedDialog(parent, kPanelWidth), m_forceUpdate(forceUpdate)
{
    setObjectName(QStringLiteral("updateOfferDialog"));
    QVBoxLayout* layout = panelLayout();

    QHBoxLayout* titleRow =
        iconTitleRow(QStyle::SP_BrowserReload, QStringLiteral("updateIcon"), QStringLiteral("System Update"));
    // A mandatory offer gets no close control at all, so m_closeButton stays null and callers have
    // to check it.
    if (!m_forceUpdate) {
        m_closeButton = new QToolButton(panel());
        m_closeButton->setObjectName(QStringLiteral("closeButton"));
        m_closeButton->setText(QStringLiteral("✕"));
        m_closeButton->setToolTip(QStringLiteral("Close"));
        // The side of 28 matches the 14px border radius in the style sheet below, which makes the
        // button a circle; change both together.
        m_closeButton->setFixedSize(28, 28);
        m_closeButton->setCursor(Qt::PointingHandCursor);
        m_closeButton->setStyleSheet(QStringLiteral(
            "QToolButton { background: #ef4444; color: #ffffff; border: none; border-radius: 14px; font-weight: 700; }"
            "QToolButton:hover { background: #dc2626; }"));
        connect(m_closeButton, &QToolButton::clicked, this, &UpdateOfferDialog::reject);
        titleRow->addWidget(m_closeButton);
    }
    layout->addLayout(titleRow);

    auto* body = new QVBoxLayout;
    body->setSpacing(10);
    body->addWidget(standardIcon(QStyle::SP_ArrowDown, 56, QStringLiteral("downloadIcon")), 0, Qt::AlignHCenter);
    auto* headline = new QLabel(QStringLiteral("New Update Available"), panel());
    headline->setObjectName(QStringLiteral("headlineLabel"));
    headline->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600; color: #111827;"));
    body->addWidget(headline, 0, Qt::AlignHCenter);
    auto* message = new QLabel(QStringLiteral("A new version is available.\nPlease update to continue."), panel());
    message->setObjectName(QStringLiteral("messageLabel"));
    // The text has two lines. This centres each line within the label, whereas the layout
    // alignment below centres the label itself.
    message->setAlignment(Qt::AlignCenter);
    message->setStyleSheet(QStringLiteral("color: #4b5563;"));
    body->addWidget(message, 0, Qt::AlignHCenter);
    layout->addLayout(body);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    if (!m_forceUpdate) {
        m_later = new QPushButton(QStringLiteral("Later"), panel());
        m_later->setObjectName(QStringLiteral("laterButton"));
        // Push buttons in a dialog are auto-default unless told otherwise, so Later would take
        // over the default role on gaining focus. Turning that off keeps Enter tied to Update Now.
        m_later->setAutoDefault(false);
        m_later->setStyleSheet(QStringLiteral(
            "QPushButton { background: #ffffff; color: #374151; border: 1px solid #d1d5db; border-radius: 8px;"
            " padding: 8px 18px; }"
            "QPushButton:hover { background: #f3f4f6; }"));
        connect(m_later, &QPushButton::clicked, this, &UpdateOfferDialog::reject);
        buttons->addWidget(m_later);
    }
    m_updateNow = new QPushButton(QStringLiteral("Update Now"), panel());
    m_updateNow->setObjectName(QStringLiteral("updateNowButton"));
    m_updateNow->setDefault(true);
    m_updateNow->setStyleSheet(QStringLiteral(
        "QPushButton { background: #2563eb; color: #ffffff; border: none; border-radius: 8px; padding: 8px 18px; }"
        "QPushButton:hover { background: #1d4ed8; }"));
    connect(m_updateNow, &QPushButton::clicked, this, &UpdateOfferDialog::accept);
    buttons->addWidget(m_updateNow);
    layout->addLayout(buttons);
}

// Escape and every other way of leaving end here: a mandatory update cannot be left.
void UpdateOfferDialog::reject()
{
    // When forced, the call returns without setting a result, so the dialog stays open and whoever
    // awaits the answer keeps waiting.
    if (!m_forceUpdate)
        DimmedDialog::reject();
}

// Goes through the override above, so a click outside declines an optional offer and has no effect
// on a mandatory one.
void UpdateOfferDialog::barrierClicked()
{
    reject();
}

void UpdateOfferDialog::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open when the window system or a close() call asks it to
    // go.
    if (m_forceUpdate)
        event->ignore();
    else
        DimmedDialog::closeEvent(event);
}
