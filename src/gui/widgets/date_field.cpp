/*
 * Holds an optional date and mirrors it as text, with a popup calendar created on demand. Both a
 * picked day and a caller's value go through `setDate`, which updates the text and then emits
 * `dateChanged`, even when the date is the same.
 */
#include "gui/widgets/date_field.h"

#include <QCalendarWidget>
#include <QMouseEvent>

DateField::DateField(QString format, QDate minimum, QDate maximum, QWidget* parent)
    : QLineEdit(parent), m_format(std::move(format)), m_minimum(minimum), m_maximum(maximum)
{
    setReadOnly(true);
    setPlaceholderText(m_format.toUpper());
}

void DateField::setDate(std::optional<QDate> date)
{
    // An invalid date counts as no date.
    m_date = date && date->isValid() ? date : std::nullopt;
    setText(m_date ? m_date->toString(m_format) : QString());
    Q_EMIT dateChanged(m_date);
}

QCalendarWidget* DateField::calendar() const
{
    return m_calendar;
}

void DateField::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        openCalendar();
}

void DateField::openCalendar()
{
    // The calendar deletes itself on closing, which nulls the QPointer and lets the next click
    // build a new one.
    if (m_calendar)
        return;
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("dateFieldCalendar"));
    m_calendar->setWindowFlags(Qt::Popup);
    m_calendar->setAttribute(Qt::WA_DeleteOnClose);
    m_calendar->setDateRange(m_minimum, m_maximum);
    const QDate openOn = m_openOn.isValid() ? m_openOn : QDate::currentDate();
    // With a maximum of 10 March and today 15 March, an empty field opens on 10 March.
    m_calendar->setSelectedDate(m_date.value_or(qBound(m_minimum, openOn, m_maximum)));
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate day) {
        setDate(day);
        m_calendar->close();
    });
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
}
