#include "gui/widgets/date_field.h"

#include <QCalendarWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

DateField::DateField(QString format, QDate first, QDate last, QWidget* parent)
    : QLineEdit(parent), m_format(std::move(format)), m_first(first), m_last(last)
{
    setReadOnly(true);
    setCursor(Qt::PointingHandCursor);
}

QDate DateField::date() const
{
    return QDate::fromString(text(), m_format);
}

void DateField::setDate(const QDate& day)
{
    setText(day.isValid() ? day.toString(m_format) : QString());
}

void DateField::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        openCalendar();
}

void DateField::openCalendar()
{
    if (m_calendar)
        return;
    auto* popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("datePopup"));
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    m_calendar = new QCalendarWidget(popup);
    m_calendar->setDateRange(m_first, m_last);
    const QDate shown = date().isValid() ? date() : m_openOn;
    if (shown.isValid())
        m_calendar->setSelectedDate(qBound(m_first, shown, m_last));
    layout->addWidget(m_calendar);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this, popup](const QDate& day) {
        setDate(day);
        Q_EMIT datePicked(day);
        popup->close();
    });
    connect(popup, &QObject::destroyed, this, [this] { m_calendar = nullptr; });
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}
