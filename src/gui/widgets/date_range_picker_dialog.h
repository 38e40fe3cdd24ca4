#pragma once

#include "gui/widgets/dimmed_dialog.h"

#include <QDate>

#include <optional>
#include <utility>

class QCalendarWidget;
class QLabel;
class QPushButton;

// The calendar for a custom range: the first click picks the first day, the second the last day
// (a day before the first starts again from it); a third click starts a new range. Saving with
// only a first day gives that single day. Days before 1 January 2020 or after 1 January 2100
// cannot be picked.
class DateRangePickerDialog : public DimmedDialog
{
    Q_OBJECT

public:
    static QDate firstDay() { return {2020, 1, 1}; }
    static QDate lastDay() { return {2100, 1, 1}; }

    // `initial`: the days selected when the dialog opens, or none.
    explicit DateRangePickerDialog(std::optional<std::pair<QDate, QDate>> initial, QWidget* parent = nullptr);

    // The range picked so far: none before a first day, the first day twice before a last day.
    std::optional<std::pair<QDate, QDate>> selection() const;

    // What a click on a day of the calendar does.
    void pick(QDate day);

    QCalendarWidget* calendar() const { return m_calendar; }
    QLabel* summary() const { return m_summary; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void barrierClicked() override;

private:
    void refresh();
    void highlight();

    QDate m_first;
    QDate m_last;
    QCalendarWidget* m_calendar = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};
