/*
 * Shows a modal dialog as a panel centred on a dark translucent layer over the parent's whole
 * window. The dialog itself takes the size of that window and paints the dimming, and the panel is
 * a child with the content, so a press beside the panel lands on the dialog. An event filter on
 * the parent's window keeps both aligned when it moves or is resized.
 */
#include "shell/dimmed_dialog.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// An alpha of 138 out of 255 is about 54 per cent black.
const QColor kBarrier(0, 0, 0, 138);

} // namespace

DimmedDialog::DimmedDialog(QWidget* parent, int panelWidth)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_panel(new QFrame(this)),
      m_panelLayout(new QVBoxLayout(m_panel))
{
    setModal(true);
    // Without this the fill would lie on an opaque background and hide the window below.
    setAttribute(Qt::WA_TranslucentBackground);
    m_panel->setObjectName(QStringLiteral("dialogPanel"));
    m_panel->setFixedWidth(panelWidth);
    m_panel->setStyleSheet(QStringLiteral("#dialogPanel { background: #ffffff; border-radius: 16px; }"));
    m_panelLayout->setContentsMargins(24, 20, 24, 20);
    m_panelLayout->setSpacing(16);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_panel, 0, Qt::AlignCenter);

    if (parent)
        parent->window()->installEventFilter(this);
}

void DimmedDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBarrier);
}

void DimmedDialog::mousePressEvent(QMouseEvent* event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        barrierClicked();
    event->accept();
}

void DimmedDialog::showEvent(QShowEvent* event)
{
    coverWindow();
    QDialog::showEvent(event);
}

bool DimmedDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        coverWindow();
    return QDialog::eventFilter(watched, event);
}

void DimmedDialog::coverWindow()
{
    if (parentWidget())
        setGeometry(parentWidget()->window()->geometry());
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
}
