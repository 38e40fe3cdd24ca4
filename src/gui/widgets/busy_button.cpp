/*
 * Swaps a button's label for a spinner and back, holding the width meanwhile; the spinner is
 * centred again on each change of state or size.
 */
#include "gui/widgets/busy_button.h"

#include "gui/theme/palette.h"
#include "gui/widgets/spinner.h"

namespace {

QString shownText(QString label)
{
    // "R&D" becomes "R&&D"; a single ampersand would be taken as a shortcut marker.
    return label.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

BusyButton::BusyButton(const QString& text, QWidget* parent) : QPushButton(shownText(text), parent), m_label(text)
{
    m_spinner = new Spinner(this);
    m_spinner->setColor(QColor(palette::white));
    m_spinner->setDiameter(18);
    m_spinner->setLineWidth(2);
    m_spinner->hide();
}

void BusyButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    // The label makes room for the ring; the button keeps its width.
    setMinimumWidth(busy ? width() : 0);
    // The button's own text is empty while busy, so the label is restored from `m_label`.
    setText(busy ? QString() : shownText(m_label));
    m_spinner->setVisible(busy);
    placeSpinner();
}

void BusyButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    placeSpinner();
}

void BusyButton::placeSpinner()
{
    // No layout manages the spinner: in a button 100 wide, a spinner 18 wide goes to x = 41.
    m_spinner->resize(m_spinner->sizeHint());
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}
