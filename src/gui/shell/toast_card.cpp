/*
 * Builds and paints one toast and moves it in and out. A single progress value from 0 to 1 sets
 * both the opacity and the sideways offset from the resting position; enter runs it forwards and
 * starts the lifetime timer, leave runs it backwards. The card never closes itself: the close
 * button and the timer only emit dismissRequested, and the closing starts when leave is called.
 * Once the way out has finished, left is emitted with the card's key.
 */
#include "gui/shell/toast_card.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int iconSize = 22;
constexpr int closeSize = 20;
// These sizes are used twice, in the row's layout and in the sum in naturalCardWidth, so a new gap
// or element has to be added in both places.
constexpr int paddingLeft = 12; // after the accent bar
constexpr int paddingTop = 12;
constexpr int paddingRight = 8;
constexpr int paddingBottom = 12;
constexpr int iconGap = 10;
constexpr int closeGap = 6;

const QColor cardColour(0xFF, 0xFF, 0xFF);
const QColor borderColour(0xB2, 0xEB, 0xF2); // light cyan
const QColor titleColour(0x0F, 0x17, 0x2A);
const QColor messageColour(0x47, 0x55, 0x69);
const QColor closeColour(0x94, 0xA3, 0xB8);

// The fade follows the standard ease-out curve, the slide an ease-out cubic.
QEasingCurve fadeCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment starts at an implied (0, 0) and has to end at (1, 1) for the curve to cover the
    // whole range of progress.
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QPixmap blankPixmap(int size, qreal ratio)
{
    // The pixmap has device pixels but is painted in logical ones: size 22 at ratio 2 gives 44 x
    // 44 pixels, still addressed as 0 to 22. It has to be filled because a new pixmap's content is
    // undefined.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The kind's icon, drawn rather than taken from a font: a check mark, an exclamation mark or the
// letter i in a filled circle, or an exclamation mark in a filled triangle.
QPixmap kindGlyph(AppNotifType kind, int size, qreal ratio)
{
    QPixmap pixmap = blankPixmap(size, ratio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = AppNotifier::colour(kind);
    // All coordinates below are fractions of the size, so the glyph scales as a whole; at 22 the
    // mark's stroke is 2.42 wide.
    const qreal s = size;
    QPen mark(Qt::white, s * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    if (kind == AppNotifType::warning) {
        QPainterPath triangle;
        triangle.moveTo(s * 0.5, s * 0.06);
        triangle.lineTo(s * 0.97, s * 0.9);
        triangle.lineTo(s * 0.03, s * 0.9);
        triangle.closeSubpath();
        // The outline has the fill's colour, and its round joins are what soften the triangle's
        // corners.
        painter.setPen(QPen(colour, s * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(colour);
        painter.drawPath(triangle);
        painter.setPen(mark);
        painter.drawLine(QPointF(s * 0.5, s * 0.36), QPointF(s * 0.5, s * 0.6));
        // With a round cap, a single point comes out as a dot as wide as the stroke.
        painter.drawPoint(QPointF(s * 0.5, s * 0.76));
        return pixmap;
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92));
    painter.setPen(mark);
    switch (kind) {
    case AppNotifType::success: {
        const QPointF tick[] = {{s * 0.29, s * 0.52}, {s * 0.44, s * 0.66}, {s * 0.72, s * 0.37}};
        painter.drawPolyline(tick, 3);
        break;
    }
    case AppNotifType::error:
        painter.drawLine(QPointF(s * 0.5, s * 0.27), QPointF(s * 0.5, s * 0.56));
        painter.drawPoint(QPointF(s * 0.5, s * 0.73));
        break;
    case AppNotifType::info:
        painter.drawPoint(QPointF(s * 0.5, s * 0.28));
        painter.drawLine(QPointF(s * 0.5, s * 0.45), QPointF(s * 0.5, s * 0.73));
        break;
    // Already drawn and returned above; the case only completes the switch.
    case AppNotifType::warning:
        break;
    }
    return pixmap;
}

QPixmap closeGlyph(int size, qreal ratio)
{
    QPixmap pixmap = blankPixmap(size, ratio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(closeColour, size * 0.12, Qt::SolidLine, Qt::RoundCap));
    const qreal a = size * 0.25;
    const qreal b = size * 0.75;
    painter.drawLine(QPointF(a, a), QPointF(b, b));
    painter.drawLine(QPointF(b, a), QPointF(a, b));
    return pixmap;
}

QFont pixelFont(const QFont& base, int pixels, bool bold)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

ToastCard::ToastCard(const AppNotifier::ToastModel& toast, QWidget* parent)
    : QWidget(parent), m_key(toast.key), m_kind(toast.kind), m_animation(this, "progress")
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // Both glyphs are rendered once, for the pixel ratio known at construction.
    const qreal ratio = devicePixelRatioF();

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("toastIcon"));
    m_icon->setFixedSize(iconSize, iconSize);
    m_icon->setPixmap(kindGlyph(m_kind, iconSize, ratio));

    m_title = new QLabel(AppNotifier::title(m_kind), this);
    m_title->setObjectName(QStringLiteral("toastTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(pixelFont(font(), 14, true));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(titleColour.name()));

    m_message = new QLabel(toast.message, this);
    m_message->setObjectName(QStringLiteral("toastMessage"));
    m_message->setTextFormat(Qt::PlainText); // a message is shown as typed, never as markup
    m_message->setWordWrap(true);
    m_message->setFont(pixelFont(font(), 13, false));
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(messageColour.name()));

    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("toastClose"));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setFixedSize(closeSize, closeSize);
    m_close->setIconSize(QSize(closeSize - 4, closeSize - 4));
    m_close->setIcon(QIcon(closeGlyph(closeSize - 4, ratio)));
    m_close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"
                                          "QToolButton:hover { background: #F1F5F9; border-radius: 10px; }"));
    connect(m_close, &QToolButton::clicked, this, [this] { emit dismissRequested(m_key); });

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_message);

    auto* row = new QHBoxLayout(this);
    // The widget is larger than the visible card by shadowMargin on each side, so the shadow has
    // room inside it. The accent bar is painted, not laid out, and therefore has to be reserved in
    // the left margin.
    row->setContentsMargins(shadowMargin + accentWidth + paddingLeft, shadowMargin + paddingTop,
                            shadowMargin + paddingRight, shadowMargin + paddingBottom);
    row->setSpacing(0);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addSpacing(iconGap);
    row->addLayout(texts, 1);
    row->addSpacing(closeGap);
    row->addWidget(m_close, 0, Qt::AlignTop);

    // The width comes first because the message wraps: only a fixed width determines the height. A
    // text too long for maxCardWidth makes the card taller instead of wider. The row must already
    // hold all its items here.
    const int width = std::clamp(naturalCardWidth(), minCardWidth, maxCardWidth) + 2 * shadowMargin;
    setFixedSize(width, row->totalHeightForWidth(width));

    m_opacity = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(m_opacity);

    m_animation.setDuration(animationMs);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QAbstractAnimation::finished, this, &ToastCard::onAnimationFinished);

    m_lifetime = new QTimer(this);
    m_lifetime->setObjectName(QStringLiteral("toastLifetime"));
    m_lifetime->setSingleShot(true);
    m_lifetime->setInterval(AppNotifier::lifetimeMs(m_kind));
    connect(m_lifetime, &QTimer::timeout, this, [this] { emit dismissRequested(m_key); });

    // Needs the opacity effect created above. It leaves the new card fully transparent and shifted
    // to the right until enter is called.
    setProgress(0.0);
}

QString ToastCard::title() const
{
    return m_title->text();
}

QString ToastCard::message() const
{
    return m_message->text();
}

int ToastCard::naturalCardWidth() const
{
    // Measures the message as one unwrapped line. A widest text of 200 px gives 278 px plus the
    // accent bar, before the caller clamps it.
    const int text = std::max(m_title->fontMetrics().horizontalAdvance(m_title->text()),
                              m_message->fontMetrics().horizontalAdvance(m_message->text()));
    return accentWidth + paddingLeft + iconSize + iconGap + text + closeGap + closeSize + paddingRight;
}

void ToastCard::setOpaqueBackdrop(const QColor& colour)
{
    m_backdrop = colour;
    update();
}

void ToastCard::setRestingPosition(const QPoint& position)
{
    m_resting = position;
    // Applying the current progress again keeps the slide's offset, so a card can be given a new
    // place in the middle of its animation without jumping to the end.
    setProgress(m_progress);
}

void ToastCard::setProgress(qreal progress)
{
    m_progress = progress;
    static const QEasingCurve fade = fadeCurve();
    static const QEasingCurve slide(QEasingCurve::OutCubic);
    m_opacity->setOpacity(fade.valueForProgress(progress));
    // The card starts 30% of its width to the right: at a width of 400 that is 120 px at progress
    // 0, 15 px at 0.5 and none at 1.
    const int offset = qRound((1.0 - slide.valueForProgress(progress)) * 0.3 * width());
    move(m_resting + QPoint(offset, 0));
}

void ToastCard::enter()
{
    m_animation.setDirection(QAbstractAnimation::Forward);
    m_animation.start();
    // Starts together with the slide, so the time of the entrance counts towards the lifetime.
    m_lifetime->start();
}

void ToastCard::leave()
{
    if (m_leaving)
        return;
    // Makes a second call do nothing, for instance when the close button is clicked while the card
    // is already on its way out.
    m_leaving = true;
    m_lifetime->stop();
    m_animation.setDirection(QAbstractAnimation::Backward);
    // An entrance still running simply turns round from where it is; restarting it would make the
    // card jump. Only a stopped animation needs a start, which then runs from the end value back
    // to 0.
    if (m_animation.state() != QAbstractAnimation::Running)
        m_animation.start();
}

void ToastCard::onAnimationFinished()
{
    // The entrance ends with the same signal, which must not report the card as gone.
    if (m_leaving)
        emit left(m_key);
}

void ToastCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px border on pixel centres, so its straight edges stay
    // sharp.
    const QRectF card = QRectF(cardRect()).adjusted(0.5, 0.5, -0.5, -0.5);

    painter.setPen(Qt::NoPen);
    if (m_backdrop.isValid()) {
        // An opaque backdrop fills the whole widget, margin included, and takes the place of the
        // shadow.
        painter.fillRect(rect(), m_backdrop);
    } else {
        // A soft shadow: widening, fading layers, a little below the card.
        for (int i = shadowMargin - 2; i > 0; --i) {
            painter.setBrush(QColor(15, 23, 42, 5));
            // Each layer is almost transparent, and their overlap makes the shadow densest next to
            // the card. The layer for i = 3 reaches 3 px to the sides and 5 px below, but stays 1
            // px inside the top edge.
            painter.drawRoundedRect(card.adjusted(-i, -i + 4, i, i + 2), radius + i, radius + i);
        }
    }

    QPainterPath shape;
    shape.addRoundedRect(card, radius, radius);
    painter.fillPath(shape, cardColour);
    painter.save();
    // The clip cuts the square accent bar to the card's rounded corners. It is lifted again before
    // the border is drawn, as it would cut off the outer half of that line.
    painter.setClipPath(shape);
    painter.fillRect(QRectF(card.left(), card.top(), accentWidth, card.height()), AppNotifier::colour(m_kind));
    painter.restore();
    painter.setPen(QPen(borderColour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}
