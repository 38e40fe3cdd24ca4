#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>

class QPaintDevice;
class QPainter;

// A text with a fixed space between its letters, broken into centred lines no wider than a given
// width (between letters where needed). Laid out once, painted as often as needed.
class SpacedText
{
public:
    SpacedText() = default;
    SpacedText(const QString& text, const QFont& font, const QPaintDevice& device, double width, double spacing);

    double height() const { return m_lineHeight * double(m_lineWidths.size()); }

    // Paints the lines centred in a column of the laid-out width whose top left is `topLeft`.
    void paint(QPainter& painter, const QPointF& topLeft) const;

private:
    struct Letter
    {
        QString text; // one grapheme
        double x = 0; // from the start of its line
        int line = 0;
    };

    QFont m_font;
    double m_width = 0;
    double m_lineHeight = 0;
    double m_ascent = 0;
    QList<Letter> m_letters;
    QList<double> m_lineWidths;
};
