#pragma once

#include "core/date_range_presets.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class ElidedLabel;
class QLabel;
class QMenu;
class QPushButton;
class DateRangePickerDialog;

// The reports' period chooser: a label above a box that shows the range applied by the caller and
// opens a menu of "Today", "Yesterday", "This Week", "This Month", "Last Month" and "Custom Range".
// A choice is announced through `changed` and never applied here: the caller stores it and gives
// it back with `setRange`.
class DateRangeFilter : public QWidget
{
    Q_OBJECT

public:
    explicit DateRangeFilter(std::optional<DateRange> range, const QString& label = QStringLiteral("Date Range"),
                             QWidget* parent = nullptr);

    void setRange(std::optional<DateRange> range);
    const std::optional<DateRange>& range() const { return m_range; }

    // "01-03-2025 - 31-03-2025", or "Select date range" without a range.
    static QString textOf(const std::optional<DateRange>& range);

    QLabel* labelWidget() const { return m_label; }
    QPushButton* box() const { return m_box; }
    // The box's text as shown (ends in an ellipsis when the box is too narrow).
    ElidedLabel* rangeText() const { return m_text; }
    QMenu* menu() const { return m_menu; }
    // The custom-range calendar while it is open, else null.
    DateRangePickerDialog* pickerDialog() const { return m_picker; }

    // What a menu entry does; a fixed period is announced at once, custom opens the calendar.
    void choose(DateRangePreset preset);

Q_SIGNALS:
    // The user chose a range (from 00:00:00 of its first day to 23:59:59 of its last).
    void changed(const DateRange& range);

private:
    void openMenu();
    void openCalendar();

    std::optional<DateRange> m_range;
    QLabel* m_label = nullptr;
    QPushButton* m_box = nullptr;
    ElidedLabel* m_text = nullptr;
    QMenu* m_menu = nullptr;
    QPointer<DateRangePickerDialog> m_picker;
};
