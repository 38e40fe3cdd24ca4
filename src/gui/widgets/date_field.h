#pragma once

#include <QDate>
#include <QLineEdit>
#include <QString>

class QCalendarWidget;

// A read-only date text with a calendar pop-up: a click anywhere on the field opens the calendar
// on the field's day (or `openOn`), limited to [first, last]; a picked day becomes the text in
// `format`. A dismissed calendar changes nothing. The text is written only by the calendar and by
// `setDate`.
class DateField : public QLineEdit
{
    Q_OBJECT

public:
    DateField(QString format, QDate first, QDate last, QWidget* parent = nullptr);

    // The day shown, invalid while the field is empty.
    QDate date() const;
    void setDate(const QDate& day);
    // The day the calendar opens on when the field is empty (clamped to the range).
    void setOpenOn(const QDate& day) { m_openOn = day; }

    // Opens the calendar; its widget while it is open.
    void openCalendar();
    QCalendarWidget* calendar() const { return m_calendar; }

Q_SIGNALS:
    void datePicked(const QDate& day);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_format;
    QDate m_first;
    QDate m_last;
    QDate m_openOn;
    QCalendarWidget* m_calendar = nullptr;
};
