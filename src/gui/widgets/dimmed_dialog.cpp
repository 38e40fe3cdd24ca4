/*
 * Turns a frameless, translucent dialog into a dim sheet over its parent's window, with a
 * fixed-width panel in the middle for subclasses to fill. The sheet takes the window's geometry
 * when shown and again when the event filter sees a move or resize. The `add` helpers append to
 * the panel's layout in call order, so the order of calls is the order on screen, while
 * `iconTitleRow()` leaves placing its row to the caller.
 */
#include "gui/widgets/dimmed_dialog.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Black at alpha 138 of 255, about 54% opaque; the window shows through only because the
// constructor makes the dialog's background translucent.
const QColor kBarrier(0, 0, 0, 138);

} // namespace

DimmedDialog::DimmedDialog(QWidget* parent, int panelWidth)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_panel(new QFrame(this)),
      m_panelLayout(new QVBoxLayout(m_panel))
{
    setModal(true);
    setAttribute(Qt::WA_TranslucentBackground);
    m_panel->setObjectName(QStringLiteral("dialogPanel"));
    m_panel->setFixedWidth(panelWidth);
    // The selector matches the panel's object name, so the white ground and round corners do not
    // spread to the widgets inside it.
    m_panel->setStyleSheet(QStringLiteral("#dialogPanel { background: #ffffff; border-radius: 16px; }"));
    m_panelLayout->setContentsMargins(24, 20, 24, 20);
    m_panelLayout->setSpacing(16);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_panel, 0, Qt::AlignCenter);

    // The top-level window is watched, since a nested parent gets no move event when the window
    // moves.
    if (parent)
        parent->window()->installEventFilter(this);
}

void DimmedDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBarrier);
}

// A press that a child of the panel ignores travels up to the dialog too, so the position decides.
// It is in the dialog's coordinates, as is the panel's geometry.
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
    // Both are top-level windows, so the geometry is in screen coordinates and needs no mapping.
    // Without a parent the primary screen's available area is covered.
    if (parentWidget())
        setGeometry(parentWidget()->window()->geometry());
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
}

QLabel* DimmedDialog::standardIcon(QStyle::StandardPixmap icon, int size, const QString& name) const
{
    auto* label = new QLabel(m_panel);
    label->setObjectName(name);
    label->setPixmap(m_panel->style()->standardIcon(icon).pixmap(size, size));
    return label;
}

QHBoxLayout* DimmedDialog::iconTitleRow(QStyle::StandardPixmap icon, const QString& iconName,
                                        const QString& title) const
{
    auto* row = new QHBoxLayout;
    row->addWidget(standardIcon(icon, 22, iconName));
    auto* label = new QLabel(title, m_panel);
    label->setObjectName(QStringLiteral("titleLabel"));
    label->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600; color: #1f2937;"));
    row->addWidget(label);
    row->addStretch();
    return row;
}

void DimmedDialog::addButtonRow(const QList<QWidget*>& buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget* button : buttons)
        row->addWidget(button);
    m_panelLayout->addLayout(row);
}

QPushButton* DimmedDialog::addClosingTitleRow(QWidget* titles)
{
    auto* row = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("×"));
    close->setObjectName(QStringLiteral("closeButton"));
    close->setProperty("variant", QStringLiteral("text"));
    // Keeps Enter in a form field from pressing "×" and rejecting the dialog.
    close->setAutoDefault(false);
    row->addWidget(titles, 1);
    row->addWidget(close, 0, Qt::AlignTop);
    m_panelLayout->addLayout(row);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return close;
}

QWidget* DimmedDialog::addScrollingBody()
{
    auto* body = new QWidget;
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // As tall as the form while the window has room, so a short form is not squeezed.
    scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    scroll->setWidget(body);
    m_panelLayout->addWidget(scroll, 1);
    return body;
}
