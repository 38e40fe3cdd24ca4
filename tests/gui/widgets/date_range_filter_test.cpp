/*
 * Tests the date range box from its text and menu to the calendar dialog behind "Custom Range",
 * and then the dialog's picking rule on its own. The fixture fixes the clock and the window size,
 * so the menu's choices and the scaled sizes have known results. A choice travels from a menu
 * action, or from the dialog's save button, into the changed signal as a DateRange of whole days.
 * Closed dialogs go through deferred deletion, so tests that expect the picker to be gone deliver
 * those events first.
 */
#include "support/gui/screenshots.h"
#include "support/manual_clock.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/date_range_filter.h"
#include "gui/widgets/date_range_picker_dialog.h"
#include "gui/widgets/elided_label.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs from midnight of the first day to 23:59:59 of the last, with zero milliseconds, which is
// the form the filter is expected to announce. The same day given twice makes that one day, from
// 00:00:00 to 23:59:59.
DateRange wholeDays(QDate first, QDate last)
{
    return {QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(23, 59, 59))};
}

// Clicks a day of the month shown. Days 15 to 21 appear once in any month's grid, whatever
// spills over from the months around it.
void clickDay(QCalendarWidget* calendar, int day)
{
    // The grid's six weeks are 42 cells, so a 28-day month leaves 14 for its neighbours: the next
    // month can repeat days up to 14 and the previous one days from 22 on. A failed assertion
    // leaves only this function, and the calling test goes on with nothing clicked.
    ASSERT_GE(day, 15);
    ASSERT_LE(day, 21);
    // QCalendarWidget draws its days in a child table view, which is found here by type.
    auto* view = calendar->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (model->data(index, Qt::DisplayRole).toString() == QString::number(day)) {
                // An item view gets its mouse events on the viewport, and visualRect gives
                // viewport coordinates, so the click is sent there and not to the view.
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
                return;
            }
        }
    }
    FAIL() << "day " << day << " not shown";
}

// Gives each test its own clock, window and layout. Filters are children of the window, which
// deletes them, so no test deletes its filter.
class DateRangeFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Wednesday 12 March 2025.
        m_clock.set(QDateTime(QDate(2025, 3, 12), QTime(15, 30)));
        // The installed pointer leads into this fixture, so TearDown has to take it out again
        // before m_clock is destroyed.
        Clock::install(&m_clock);
        m_window.resize(1440, 1024);
        // The scaler is one shared instance. Setting its size here keeps values such as
        // Scaler::h(48) the same whatever an earlier test left behind.
        Scaler::instance().setWindowSize(m_window.size());
        m_layout = new QVBoxLayout(&m_window);
    }
    void TearDown() override { Clock::install(nullptr); }

    // Adds a filter to the window's layout and returns once the window is exposed, because the
    // tests read geometry and send clicks that need widgets already laid out. Passing no range
    // gives a filter that starts without one.
    DateRangeFilter* make(std::optional<DateRange> range)
    {
        auto* filter = new DateRangeFilter(range, QStringLiteral("Date Range"), &m_window);
        filter->setFixedWidth(320);
        m_layout->addWidget(filter, 0, Qt::AlignTop | Qt::AlignLeft);
        m_window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        return filter;
    }

    // Chooses "Custom Range" and returns the calendar it opened.
    static DateRangePickerDialog* openCalendar(DateRangeFilter* filter)
    {
        // "Custom Range" is the last action in the menu. Triggering it directly works without
        // opening the menu.
        QAction* custom = filter->menu()->actions().last();
        custom->trigger();
        DateRangePickerDialog* picker = filter->pickerDialog();
        // An ASSERT cannot be used in a function that returns a value, so a missing dialog is
        // recorded here and null is returned. Callers have to check the pointer before using it.
        EXPECT_NE(picker, nullptr);
        if (picker) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(picker));
        }
        return picker;
    }

    ManualClock m_clock;
    QWidget m_window;
    QVBoxLayout* m_layout = nullptr;
};

TEST_F(DateRangeFilterTest, ShowsItsLabelAndTheRangeInItsBox)
{
    DateRangeFilter* filter = make(wholeDays({2025, 3, 1}, {2025, 3, 31}));
    EXPECT_EQ(filter->labelWidget()->text(), "Date Range");
    EXPECT_EQ(filter->labelWidget()->font().weight(), QFont::DemiBold);
    EXPECT_LT(filter->labelWidget()->geometry().bottom(), filter->box()->geometry().top());
    EXPECT_EQ(filter->box()->height(), Scaler::h(48));
    EXPECT_EQ(filter->box()->toolTip(), "Choose date range");
    EXPECT_EQ(filter->rangeText()->text(), "01-03-2025 - 31-03-2025");
    saveScreenshot(filter, QStringLiteral("date_range_filter"));

    filter->setRange(std::nullopt);
    EXPECT_EQ(filter->rangeText()->text(), "Select date range");
    filter->setRange(wholeDays({2024, 12, 30}, {2025, 1, 5}));
    // The whole text is compared, so this holds even if the box is too narrow to show it uncut.
    EXPECT_EQ(filter->rangeText()->fullText(), "30-12-2024 - 05-01-2025");
}

TEST_F(DateRangeFilterTest, WithoutARangeTheBoxAsksForOne)
{
    DateRangeFilter* filter = make(std::nullopt);
    EXPECT_EQ(filter->rangeText()->text(), "Select date range");
    EXPECT_FALSE(filter->range().has_value());
}

TEST_F(DateRangeFilterTest, ANarrowBoxEndsTheTextInAnEllipsis)
{
    DateRangeFilter* filter = make(wholeDays({2025, 3, 1}, {2025, 3, 31}));
    filter->setFixedWidth(Scaler::w(120));
    // The new width reaches the child widgets through layout events, so these are processed before
    // the text is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(filter->rangeText()->isElided());
    EXPECT_TRUE(filter->rangeText()->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(filter->rangeText()->fullText(), "01-03-2025 - 31-03-2025");
}

TEST_F(DateRangeFilterTest, ClickingTheBoxOpensSixChoicesJustBelowIt)
{
    DateRangeFilter* filter = make(std::nullopt);
    QTest::mouseClick(filter->box(), Qt::LeftButton);
    QMenu* menu = filter->menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts << action->text();
        EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
    }
    EXPECT_EQ(texts, (QStringList{"Today", "Yesterday", "This Week", "This Month", "Last Month", "Custom Range"}));
    // A y of height() is one past the box's last pixel row, so this is the first point below the
    // box. The menu may start there or at most Scaler::h(8) lower.
    const QPoint boxBottomLeft = filter->box()->mapToGlobal(QPoint(0, filter->box()->height()));
    EXPECT_EQ(menu->pos().x(), boxBottomLeft.x());
    EXPECT_GE(menu->pos().y(), boxBottomLeft.y());
    EXPECT_LE(menu->pos().y(), boxBottomLeft.y() + Scaler::h(8));
    saveScreenshot(menu, QStringLiteral("date_range_filter_menu"));
    menu->close();
}

TEST_F(DateRangeFilterTest, AFixedChoiceIsAnnouncedAndLeftToTheCaller)
{
    const DateRange applied = wholeDays({2025, 3, 1}, {2025, 3, 31});
    DateRangeFilter* filter = make(applied);
    QSignalSpy changed(filter, &DateRangeFilter::changed);
    // The number is the action's place in the menu. With the clock at Wednesday 12 March 2025, the
    // week starts on Monday the 10th and, like the month, ends today and not at its own end. Last
    // month is all of February, which has 28 days in 2025.
    const std::pair<int, DateRange> cases[] = {
        {0, wholeDays({2025, 3, 12}, {2025, 3, 12})}, {1, wholeDays({2025, 3, 11}, {2025, 3, 11})},
        {2, wholeDays({2025, 3, 10}, {2025, 3, 12})}, {3, wholeDays({2025, 3, 1}, {2025, 3, 12})},
        {4, wholeDays({2025, 2, 1}, {2025, 2, 28})},
    };
    for (const auto& [entry, expected] : cases) {
        // Emptying the spy leaves each choice's signal at index 0 and lets the count of 1 apply to
        // that choice alone.
        changed.clear();
        filter->menu()->actions().at(entry)->trigger();
        ASSERT_EQ(changed.size(), 1) << entry;
        EXPECT_EQ(changed.at(0).at(0).value<DateRange>(), expected) << entry;
        // The filter shows what the caller applied until the caller applies the choice.
        EXPECT_EQ(filter->range(), applied);
        EXPECT_EQ(filter->rangeText()->fullText(), "01-03-2025 - 31-03-2025");
    }
    EXPECT_EQ(filter->pickerDialog(), nullptr);
}

TEST_F(DateRangeFilterTest, ACustomRangeIsPickedOnTheCalendarAsWholeDays)
{
    DateRangeFilter* filter = make(std::nullopt);
    QSignalSpy changed(filter, &DateRangeFilter::changed);
    DateRangePickerDialog* picker = openCalendar(filter);
    ASSERT_NE(picker, nullptr);
    // Nothing selected yet: nothing to save.
    EXPECT_FALSE(picker->selection().has_value());
    EXPECT_FALSE(picker->saveButton()->isEnabled());
    EXPECT_EQ(picker->calendar()->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(picker->calendar()->maximumDate(), QDate(2100, 1, 1));

    // The page has to show the month before clickDay looks for a cell. The two clicks then give
    // the first and the last day of the range.
    picker->calendar()->setCurrentPage(2025, 2);
    clickDay(picker->calendar(), 16);
    clickDay(picker->calendar(), 20);
    EXPECT_EQ(picker->summary()->text(), "16-02-2025 - 20-02-2025");
    saveScreenshot(picker, QStringLiteral("date_range_picker"));
    QTest::mouseClick(picker->saveButton(), Qt::LeftButton);

    ASSERT_EQ(changed.size(), 1);
    const auto range = changed.at(0).at(0).value<DateRange>();
    EXPECT_EQ(range, wholeDays({2025, 2, 16}, {2025, 2, 20}));
    EXPECT_EQ(range.end.time(), QTime(23, 59, 59, 0));
    // Delivering the deferred deletes by hand destroys the closed dialog now, without waiting for
    // the event loop to get to it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(filter->pickerDialog(), nullptr);
}

TEST_F(DateRangeFilterTest, ASingleDayPickIsThatWholeDay)
{
    DateRangeFilter* filter = make(std::nullopt);
    QSignalSpy changed(filter, &DateRangeFilter::changed);
    DateRangePickerDialog* picker = openCalendar(filter);
    ASSERT_NE(picker, nullptr);
    picker->calendar()->setCurrentPage(2025, 3);
    clickDay(picker->calendar(), 18);
    // One click is enough to save: the selection already has 18 March as both its first and its
    // last day.
    QTest::mouseClick(picker->saveButton(), Qt::LeftButton);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<DateRange>(), wholeDays({2025, 3, 18}, {2025, 3, 18}));
}

TEST_F(DateRangeFilterTest, ACancelledPickChangesNothing)
{
    const DateRange applied = wholeDays({2025, 3, 1}, {2025, 3, 31});
    DateRangeFilter* filter = make(applied);
    QSignalSpy changed(filter, &DateRangeFilter::changed);
    const std::vector<std::pair<const char*, std::function<void(DateRangePickerDialog*)>>> ways = {
        {"Cancel", [](DateRangePickerDialog* p) { QTest::mouseClick(p->cancelButton(), Qt::LeftButton); }},
        {"Escape", [](DateRangePickerDialog* p) { QTest::keyClick(p, Qt::Key_Escape); }},
        {"click beside", [](DateRangePickerDialog* p) { QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(3, 3)); }},
    };
    for (const auto& [name, cancel] : ways) {
        // The QPointer turns null when the dialog is destroyed, so it shows below whether this way
        // of leaving really removed it.
        QPointer<DateRangePickerDialog> picker = openCalendar(filter);
        ASSERT_TRUE(picker) << name;
        // A day is picked first so that there is a selection to throw away. Leaving an untouched
        // dialog would not show that a pick is dropped.
        picker->pick(QDate(2025, 3, 5));
        cancel(picker);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(picker) << name;
        EXPECT_TRUE(changed.isEmpty()) << name;
        EXPECT_EQ(filter->range(), applied) << name;
    }
}

TEST_F(DateRangeFilterTest, TheCalendarOpensOnTheAppliedRange)
{
    DateRangeFilter* filter = make(wholeDays({2024, 11, 20}, {2024, 12, 3}));
    QSignalSpy changed(filter, &DateRangeFilter::changed);
    DateRangePickerDialog* picker = openCalendar(filter);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selection(), std::make_pair(QDate(2024, 11, 20), QDate(2024, 12, 3)));
    EXPECT_EQ(picker->calendar()->yearShown(), 2024);
    // The page shown is that of the range's first day, November, although the range ends in
    // December.
    EXPECT_EQ(picker->calendar()->monthShown(), 11);
    EXPECT_EQ(picker->summary()->text(), "20-11-2024 - 03-12-2024");
    // Saving it untouched gives the same whole days back.
    QTest::mouseClick(picker->saveButton(), Qt::LeftButton);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<DateRange>(), wholeDays({2024, 11, 20}, {2024, 12, 3}));
}

TEST(DateRangePickerDialogTest, PicksFollowTheFirstSecondAndRestartRule)
{
    DateRangePickerDialog picker(std::nullopt);
    using Range = std::optional<std::pair<QDate, QDate>>;
    // All steps act on one dialog, so each expected range depends on the picks before it and the
    // order matters. The second pick of 2 March looks the same in the selection but completes the
    // range. That is why 1 January 2100 later starts a new range; had the range still been open,
    // it would have become 2 March 2025 to 1 January 2100.
    const std::tuple<const char*, QDate, Range> steps[] = {
        {"first day", {2025, 3, 10}, std::make_pair(QDate(2025, 3, 10), QDate(2025, 3, 10))},
        {"last day", {2025, 3, 14}, std::make_pair(QDate(2025, 3, 10), QDate(2025, 3, 14))},
        {"a third click starts again", {2025, 3, 20}, std::make_pair(QDate(2025, 3, 20), QDate(2025, 3, 20))},
        {"an earlier day starts from it", {2025, 3, 2}, std::make_pair(QDate(2025, 3, 2), QDate(2025, 3, 2))},
        {"the same day again closes a one-day range",
         {2025, 3, 2},
         std::make_pair(QDate(2025, 3, 2), QDate(2025, 3, 2))},
        {"before 2020 is refused", {2019, 12, 31}, std::make_pair(QDate(2025, 3, 2), QDate(2025, 3, 2))},
        {"after 1 January 2100 is refused", {2100, 1, 2}, std::make_pair(QDate(2025, 3, 2), QDate(2025, 3, 2))},
        {"1 January 2100 is the last day", {2100, 1, 1}, std::make_pair(QDate(2100, 1, 1), QDate(2100, 1, 1))},
    };
    for (const auto& [name, day, expected] : steps) {
        picker.pick(day);
        EXPECT_EQ(picker.selection(), expected) << name;
        // This also holds after a refused day, because the earlier selection is still there to be
        // saved.
        EXPECT_TRUE(picker.saveButton()->isEnabled()) << name;
    }
}

} // namespace
