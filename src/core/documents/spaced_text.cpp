#include "core/documents/spaced_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

SpacedText::SpacedText(const QString& text, const QFont& font, const QPaintDevice& device, double width, double spacing)
    : m_font(font), m_width(width)
{
    const QFontMetricsF metrics(font, &device);
    m_lineHeight = metrics.height();
    m_ascent = metrics.ascent();
    m_lineWidths.append(0);

    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    double x = 0;
    while (graphemes.toNextBoundary() != -1) {
        const qsizetype end = graphemes.position();
        const QString letter = text.mid(start, end - start);
        start = end;
        const double advance = metrics.horizontalAdvance(letter);
        const bool lineStarted = !m_letters.isEmpty() && m_letters.last().line == m_lineWidths.size() - 1;
        if (lineStarted && x + spacing + advance > width) {
            m_lineWidths.append(0);
            x = 0;
        } else if (lineStarted) {
            x += spacing;
        }
        m_letters.append({letter, x, int(m_lineWidths.size() - 1)});
        x += advance;
        m_lineWidths.last() = x;
    }
}

void SpacedText::paint(QPainter& painter, const QPointF& topLeft) const
{
    painter.setFont(m_font);
    for (const Letter& letter : m_letters) {
        const double lineLeft = topLeft.x() + (m_width - m_lineWidths.at(letter.line)) / 2;
        painter.drawText(QPointF(lineLeft + letter.x, topLeft.y() + m_ascent + m_lineHeight * letter.line),
                         letter.text);
    }
}
