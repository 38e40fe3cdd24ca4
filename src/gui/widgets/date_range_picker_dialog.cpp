/*
 * Lets the user build a range of days by clicking in a calendar. The state is two dates: an
 * invalid `m_first` means nothing is picked, and a valid `m_first` with an invalid `m_last` means
 * the range is still open. A click updates them in `pick`, then `refresh` rewrites the summary,
 * the Save button and the tint. Turning the page redraws only the tint, and the caller reads the
 * outcome from `selection`.
 */
#include "gui/widgets/date_range_picker_dialog.h"

#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

const QString dayFormat = QStringLiteral("dd-MM-yyyy");

} // namespace

DateRangePickerDialog::DateRangePickerDialog(std::optional<std::pair<QDate, QDate>> initial, QWidget* parent)
    : DimmedDialog(parent, qMax(360, Scaler::w(440)))
{
    setObjectName(QStringLiteral("dateRangePickerDialog"));
    QVBoxLayout* layout = panelLayout();

    auto* title = new QLabel(QStringLiteral("Select date range"), panel());
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFont(Scaler::font(18, QFont::Bold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(palette::css(palette::darkTeal)));
    layout->addWidget(title);

    m_summary = new QLabel(panel());
    m_summary->setObjectName(QStringLiteral("summaryLabel"));
    m_summary->setFont(Scaler::font(15, QFont::DemiBold));
    m_summary->setStyleSheet(QStringLiteral("color: %1;").arg(palette::css(palette::accent)));
    layout->addWidget(m_summary);

    m_calendar = new QCalendarWidget(panel());
    m_calendar->setObjectName(QStringLiteral("rangeCalendar"));
    m_calendar->setDateRange(firstDay(), lastDay());
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    m_calendar->setMinimumHeight(qMax(240, Scaler::h(300)));
    // Starts from the calendar's own palette so that only the two selection colours change.
    QPalette colours = m_calendar->palette();
    colours.setColor(QPalette::Highlight, QColor(palette::accent));
    colours.setColor(QPalette::HighlightedText, QColor(palette::white));
    m_calendar->setPalette(colours);
    m_calendar->setStyleSheet(
        QStringLiteral("#qt_calendar_navigationbar { background: %1; }"
                       "#qt_calendar_navigationbar QToolButton { color: %2; }"
                       "QTableView { selection-background-color: %3; selection-color: %2; }")
            .arg(palette::css(palette::accentDark), palette::css(palette::white), palette::css(palette::accent)));
    layout->addWidget(m_calendar);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancel"), panel());
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    // With auto-default off, Cancel does not take over Enter from Save, the default button.
    m_cancel->setAutoDefault(false);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1;"
                                           " border-radius: 8px; padding: 8px 18px; }")
                                .arg(palette::css(palette::accent)));
    buttons->addWidget(m_cancel);
    m_save = new QPushButton(QStringLiteral("Save"), panel());
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setDefault(true);
    m_save->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                       " padding: 8px 18px; }"
                       "QPushButton:disabled { background: %3; }")
            .arg(palette::css(palette::accent), palette::css(palette::white), palette::css(palette::grey)));
    buttons->addWidget(m_save);
    layout->addLayout(buttons);

    connect(m_calendar, &QCalendarWidget::clicked, this, &DateRangePickerDialog::pick);
    // The tint covers only the page shown and its edges, so turning the page has to compute it
    // again.
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &DateRangePickerDialog::highlight);
    connect(m_cancel, &QPushButton::clicked, this, &DateRangePickerDialog::reject);
    // Save is disabled without a first day; the check repeats that rule before the dialog is
    // accepted.
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (m_first.isValid())
            accept();
    });

    // A range with an invalid end is ignored as a whole, and a reversed one is put in order,
    // because `highlight` walks from `m_first` forward to `m_last`.
    if (initial && initial->first.isValid() && initial->second.isValid()) {
        m_first = std::min(initial->first, initial->second);
        m_last = std::max(initial->first, initial->second);
        // Selecting from code does not emit `clicked`, so `pick` is not run and the range just
        // stored stays complete.
        m_calendar->setSelectedDate(m_first);
        m_calendar->setCurrentPage(m_first.year(), m_first.month());
    }
    // Needed without an initial range as well: it writes the first prompt and disables Save.
    refresh();
}

std::optional<std::pair<QDate, QDate>> DateRangePickerDialog::selection() const
{
    if (!m_first.isValid())
        return std::nullopt;
    // An open range counts as a single day, so saving after one click on 5 March gives 5 March
    // twice.
    return std::make_pair(m_first, m_last.isValid() ? m_last : m_first);
}

void DateRangePickerDialog::pick(QDate day)
{
    if (!day.isValid() || day < firstDay() || day > lastDay())
        return;
    // Starts over when nothing is picked, when a range is complete or when the day lies before the
    // first. Clicks on 10, 15 and 12 March give 10 - open, 10 - 15, then 12 - open. Clicking the
    // first day again closes a one-day range, since an equal day is not earlier.
    if (!m_first.isValid() || m_last.isValid() || day < m_first) {
        m_first = day;
        m_last = QDate();
    } else {
        m_last = day;
    }
    refresh();
}

void DateRangePickerDialog::barrierClicked()
{
    reject();
}

void DateRangePickerDialog::refresh()
{
    if (!m_first.isValid())
        m_summary->setText(QStringLiteral("Select the first day"));
    else if (!m_last.isValid())
        m_summary->setText(m_first.toString(dayFormat) + QStringLiteral(" - …"));
    else
        m_summary->setText(m_first.toString(dayFormat) + QStringLiteral(" - ") + m_last.toString(dayFormat));
    m_save->setEnabled(m_first.isValid());
    highlight();
}

// Only the days around the page shown are tinted, so a range of many years costs no more than
// a month.
void DateRangePickerDialog::highlight()
{
    // A null date clears the formats of all days, which removes the tint of the previous range or
    // page.
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    const auto picked = selection();
    if (!picked)
        return;
    // The grid also shows days of the neighbouring months, so the limits reach past the page. For
    // March 2025 the tint starts no earlier than 22 February and ends no later than 14 April. A
    // range that lies wholly outside leaves `from` after `to`, and the loop below does nothing.
    const QDate page(m_calendar->yearShown(), m_calendar->monthShown(), 1);
    const QDate from = std::max(picked->first, page.addDays(-7));
    const QDate to = std::min(picked->second, page.addMonths(1).addDays(13));
    QTextCharFormat inside;
    inside.setBackground(palette::tint(palette::accent, 0.18));
    inside.setForeground(QColor(palette::darkTeal));
    // The ends are compared with the picked days, not with `from` and `to`, so a range cut off by
    // the page gets no false end there.
    QTextCharFormat end = inside;
    end.setBackground(QColor(palette::accent));
    end.setForeground(QColor(palette::white));
    end.setFontWeight(QFont::Bold);
    for (QDate day = from; day <= to; day = day.addDays(1))
        m_calendar->setDateTextFormat(day, day == picked->first || day == picked->second ? end : inside);
}
