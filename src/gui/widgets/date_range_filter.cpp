/*
 * Shows a caller-owned date range in a button-like box and turns menu choices into `changed`
 * signals. A fixed period is computed and emitted at once, while the custom entry goes through a
 * calendar dialog first. Neither path touches `m_range` or the text: both change only in
 * `setRange`, so a caller that ignores the signal leaves the box as it was.
 */
#include "gui/widgets/date_range_filter.h"

#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/date_range_picker_dialog.h"
#include "gui/widgets/elided_label.h"
#include "gui/widgets/labels.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One menu row: the period it stands for, its wording and the name of its icon. Both strings are
// read as Latin-1, so they have to stay within that set.
struct Entry
{
    DateRangePreset preset;
    const char* text;
    const char* icon;
};

// The menu lists these in array order. A new row needs no other change here as long as
// `DateRangePresets::forPreset` can handle its preset.
const Entry entries[] = {
    {DateRangePreset::today, "Today", "today"},
    {DateRangePreset::yesterday, "Yesterday", "history"},
    {DateRangePreset::thisWeek, "This Week", "view_week"},
    {DateRangePreset::thisMonth, "This Month", "calendar_month"},
    {DateRangePreset::lastMonth, "Last Month", "calendar_view_month"},
    {DateRangePreset::custom, "Custom Range", "edit_calendar"},
};

const QString dayFormat = QStringLiteral("dd-MM-yyyy");

} // namespace

DateRangeFilter::DateRangeFilter(std::optional<DateRange> range, const QString& label, QWidget* parent)
    : QWidget(parent), m_range(std::move(range))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Scaler::h(8));

    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("dateRangeLabel"));
    m_label->setFont(Scaler::font(14, QFont::DemiBold));
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(palette::css(palette::darkTeal)));
    layout->addWidget(m_label);

    m_box = new QPushButton(this);
    m_box->setObjectName(QStringLiteral("dateRangeBox"));
    // The button has no text of its own, and QPushButton ignores an inner layout in its size hint,
    // so the height and the least width are set explicitly.
    m_box->setFixedHeight(Scaler::h(48));
    m_box->setMinimumWidth(Scaler::w(120));
    m_box->setCursor(Qt::PointingHandCursor);
    m_box->setToolTip(QStringLiteral("Choose date range"));
    m_box->setStyleSheet(
        QStringLiteral("#dateRangeBox { background: %1; border: 1px solid %2; border-radius: 12px;"
                       " padding: 0px; }"
                       "#dateRangeBox:hover { border-color: %3; }")
            .arg(palette::css(palette::white), palette::css(palette::paleTeal), palette::css(palette::accent)));
    auto* row = new QHBoxLayout(m_box);
    row->setContentsMargins(Scaler::w(12), 0, Scaler::w(10), 0);
    row->setSpacing(Scaler::w(8));
    // The icons stay legible in a small window.
    const int minimumIcon = 16;
    row->addWidget(iconLabel(QStringLiteral("calendar_today"), 20, palette::accent, minimumIcon));
    m_text = new ElidedLabel(QString(), m_box);
    m_text->setObjectName(QStringLiteral("dateRangeText"));
    m_text->setFont(Scaler::font(14));
    m_text->setStyleSheet(QStringLiteral("color: %1;").arg(palette::css(palette::darkTeal)));
    // Mouse events pass through the text to the button beneath, so clicking on the words opens the
    // menu too.
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_text, 1);
    row->addWidget(iconLabel(QStringLiteral("keyboard_arrow_down"), 20, palette::blueGrey, minimumIcon));
    layout->addWidget(m_box);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("dateRangeMenu"));
    for (const Entry& entry : entries) {
        QAction* action = m_menu->addAction(Icons::icon(QString::fromLatin1(entry.icon), QColor(palette::accent)),
                                            QString::fromLatin1(entry.text));
        // Copied out so that the lambda holds the preset by value, independent of the loop's
        // `entry`.
        const DateRangePreset preset = entry.preset;
        connect(action, &QAction::triggered, this, [this, preset] { choose(preset); });
    }

    connect(m_box, &QPushButton::clicked, this, &DateRangeFilter::openMenu);
    // Runs last because it writes to `m_text`, which has to exist by then.
    setRange(m_range);
}

void DateRangeFilter::setRange(std::optional<DateRange> range)
{
    m_range = std::move(range);
    m_text->setFullText(textOf(m_range));
}

QString DateRangeFilter::textOf(const std::optional<DateRange>& range)
{
    if (!range)
        return QStringLiteral("Select date range");
    return range->start.toString(dayFormat) + QStringLiteral(" - ") + range->end.toString(dayFormat);
}

// Emits the range of a fixed preset straight away; for the custom one nothing is emitted unless
// the calendar is accepted with a selection.
void DateRangeFilter::choose(DateRangePreset preset)
{
    if (preset == DateRangePreset::custom) {
        openCalendar();
        return;
    }
    Q_EMIT changed(DateRangePresets::forPreset(preset));
}

void DateRangeFilter::openMenu()
{
    // The width is taken at each opening, since the box may have been resized since the last one.
    m_menu->setMinimumWidth(m_box->width());
    m_menu->popup(m_box->mapToGlobal(QPoint(0, m_box->height() + Scaler::h(4))));
}

void DateRangeFilter::openCalendar()
{
    // One picker at a time. It deletes itself on closing, and the QPointer then reads null, so a
    // later choice can open a fresh one.
    if (m_picker)
        return;
    std::optional<std::pair<QDate, QDate>> initial;
    // The picker works in whole days, so the times of the applied range are dropped here.
    if (m_range)
        initial = std::make_pair(m_range->start.date(), m_range->end.date());
    m_picker = new DateRangePickerDialog(initial, this);
    m_picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_picker, &QDialog::accepted, this, [this] {
        // `accepted` is emitted while the dialog still exists, so its selection can be read here;
        // the null check covers a picker that is already gone.
        const auto picked = m_picker ? m_picker->selection() : std::nullopt;
        if (!picked)
            return;
        // Picking 3 to 5 March gives the start of 3 March and the start of 5 March; `normalize`
        // then works on that pair before it is announced.
        const DateRange chosen{DateRangePresets::startOfDay(picked->first),
                               DateRangePresets::startOfDay(picked->second)};
        Q_EMIT changed(DateRangePresets::normalize(chosen));
    });
    m_picker->open();
}
