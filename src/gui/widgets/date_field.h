#pragma once

#include <QDate>
#include <QLineEdit>
#include <QPointer>

#include <optional>

class QCalendarWidget;

// A date input that only a calendar writes: a read-only text in the given format (for example
// "dd-MM-yyyy" or "dd/MM/yyyy") that opens a calendar limited to [minimum, maximum] when clicked.
// Choosing a day sets the date; closing the calendar otherwise leaves it as it was. An empty field
// holds no date.
class DateField : public QLineEdit
{
    Q_OBJECT

public:
    DateField(QString format, QDate minimum, QDate maximum, QWidget* parent = nullptr);

    std::optional<QDate> date() const { return m_date; }
    void setDate(std::optional<QDate> date);
    QString format() const { return m_format; }
    // The day the calendar opens on while the field is empty (clamped to the range); today when
    // none is given.
    void setOpenOn(QDate day) { m_openOn = day; }

    // Opens the calendar (what a click does); the calendar is answered through `picked`.
    void openCalendar();
    // The open calendar, or none.
    QCalendarWidget* calendar() const;

Q_SIGNALS:
    void dateChanged(std::optional<QDate> date);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_format;
    QDate m_minimum;
    QDate m_maximum;
    std::optional<QDate> m_date;
    QDate m_openOn;
    QPointer<QCalendarWidget> m_calendar;
};
