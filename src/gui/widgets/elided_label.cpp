/*
 * Keeps the full text apart from the shown one and cuts it anew when the text, size, font or style
 * changes. Each of these paths ends in `elide()`. The size hint is computed from the full text, so
 * a shortened label does not ask for less room and shrink further.
 */
#include "gui/widgets/elided_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QtMath>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), m_fullText(text)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    elide();
}

void ElidedLabel::setFullText(const QString& text)
{
    m_fullText = text;
    updateGeometry();
    // A new text need not change the label's size, so no resize event can be counted on to cut it.
    elide();
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const QFontMetricsF metrics(font());
    // Rounded up and a pixel more: eliding measures in fractions of a pixel.
    const int textWidth = m_fullText.isEmpty() ? 0 : qCeil(metrics.horizontalAdvance(m_fullText)) + 1;
    return {textWidth + margins.left() + margins.right() + 2 * margin(),
            qCeil(metrics.height()) + margins.top() + margins.bottom() + 2 * margin()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ElidedLabel::elide()
{
    // A contents width of 100 with a margin of 4 leaves 92; a negative rest counts as 0.
    const int room = contentsRect().width() - 2 * margin();
    const QString shown = QFontMetrics(font()).elidedText(m_fullText, Qt::ElideRight, qMax(0, room));
    if (shown != text())
        setText(shown);
}
