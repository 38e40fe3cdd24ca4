/*
 * Drives the autocomplete field's options and the date field as live widgets and checks what a
 * user would see. The option tests read matches from the completer's own model, then pick one in
 * the pop-up with Return and compare the position carried by pickedOption. Counters inside the
 * option callbacks show how much of a 20000-entry source is built at each stage. The date test
 * opens the calendar with a click and follows a chosen day into the field's text.
 */
#include "gui/widgets/autocomplete_field.h"
#include "gui/widgets/date_field.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCompleter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Sets the prefix on the field's own completer and reads its completion model, so no key is typed
// and no pop-up has to open. Titles come back in the model's order, and an empty list means that
// nothing matched.
QStringList proposedTitles(AutocompleteField& field, const QString& typed)
{
    QCompleter* completer = field.completer();
    completer->setCompletionPrefix(typed);
    QStringList titles;
    QAbstractItemModel* shown = completer->completionModel();
    for (int row = 0; row < shown->rowCount(); ++row)
        titles << shown->index(row, 0).data(Qt::DisplayRole).toString();
    return titles;
}

} // namespace

TEST(AutocompleteOptions, MatchTheTitleOrTheSecondTextButNeverAcrossThem)
{
    AutocompleteField field;
    // An option holds its title, the detail shown with it and the key that is matched besides the
    // title. The second option has an empty key, so only its title can match.
    field.setOptions(
        {{QStringLiteral("Acme Traders"), QStringLiteral("sales@acme.pk"), QStringLiteral("sales@acme.pk")},
         {QStringLiteral("Zed Goods"), QStringLiteral("N/A"), QString()}});
    field.show();
    struct Case
    {
        const char* typed;
        QStringList titles;
    };
    // "s" is in both the title and the key of Acme Traders, yet that option is expected once.
    const Case cases[] = {
        {"TRADERS", {"Acme Traders"}},
        {"ACME.PK", {"Acme Traders"}},
        {"s", {"Acme Traders", "Zed Goods"}},
        {"traderssales", {}}, // the title's end and the key's start are apart
        {"n/a", {}},          // the detail shown is not matched
    };
    for (const Case& c : cases)
        EXPECT_EQ(proposedTitles(field, QString::fromUtf8(c.typed)), c.titles) << c.typed;

    // A pick puts the title in the field and tells which option it was.
    QSignalSpy picked(&field, &AutocompleteField::pickedOption);
    field.setFocus();
    QTest::keyClicks(&field, QStringLiteral("zed"));
    QAbstractItemView* popup = field.completer()->popup();
    ASSERT_TRUE(popup->isVisible());
    // Return acts on the pop-up's current row, so the first match is made current before the key
    // is sent.
    popup->setCurrentIndex(popup->model()->index(0, 0));
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_EQ(picked.count(), 1);
    // The signal carries the position in the list given to setOptions, not the row in the pop-up:
    // Zed Goods is match 0 but option 1.
    EXPECT_EQ(picked.first().first().toInt(), 1);
    EXPECT_EQ(field.text(), "Zed Goods");
}

TEST(AutocompleteOptions, OptionsFromASourceAreMadeOnlyWhenMatchedOrShown)
{
    constexpr qsizetype count = 20000;
    // The callbacks hold these counters by reference, so they are declared before the field and
    // outlive it.
    qsizetype textsAsked = 0;
    qsizetype detailsAsked = 0;
    AutocompleteField field;
    field.setOptions(AutocompleteField::OptionSource{count,
                                                     [&textsAsked](qsizetype position) {
                                                         ++textsAsked;
                                                         return AutocompleteField::Option{
                                                             QStringLiteral("Item %1").arg(position), QString(),
                                                             QStringLiteral("SKU-%1").arg(position)};
                                                     },
                                                     [&detailsAsked](qsizetype position) {
                                                         ++detailsAsked;
                                                         return QStringLiteral("Detail %1").arg(position);
                                                     }});
    EXPECT_EQ(textsAsked, 0) << "setting the options reads none of them";
    EXPECT_EQ(detailsAsked, 0);
    field.show();

    EXPECT_EQ(proposedTitles(field, QStringLiteral("sku-19999")), QStringList{"Item 19999"});
    EXPECT_EQ(proposedTitles(field, QStringLiteral("item 1999")),
              (QStringList{"Item 1999", "Item 19990", "Item 19991", "Item 19992", "Item 19993", "Item 19994",
                           "Item 19995", "Item 19996", "Item 19997", "Item 19998", "Item 19999"}));
    EXPECT_EQ(detailsAsked, 0) << "matching never makes a detail";

    QSignalSpy picked(&field, &AutocompleteField::pickedOption);
    field.setFocus();
    QTest::keyClicks(&field, QStringLiteral("SKU-1234"));
    QAbstractItemView* popup = field.completer()->popup();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_LT(detailsAsked, count) << "only the options on screen make their detail";
    popup->setCurrentIndex(popup->model()->index(0, 0));
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_EQ(picked.count(), 1);
    // "SKU-1234" is also part of SKU-12340 to SKU-12349. Matches keep the source's order, so
    // position 1234 comes first and is the row picked.
    EXPECT_EQ(picked.first().first().toInt(), 1234);
    EXPECT_EQ(field.text(), "Item 1234");
}

TEST(DateField, TheCalendarWritesTheTextWithinItsRange)
{
    DateField field(QStringLiteral("dd/MM/yyyy"), QDate(2020, 1, 1), QDate(2030, 1, 1));
    field.setOpenOn(QDate(2031, 6, 1));
    field.show();
    EXPECT_TRUE(field.isReadOnly());
    EXPECT_FALSE(field.date().has_value());

    QTest::mouseClick(&field, Qt::LeftButton);
    QCalendarWidget* calendar = field.calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2030, 1, 1));
    EXPECT_EQ(calendar->selectedDate(), QDate(2030, 1, 1)) << "a day past the range opens on its last day";

    QSignalSpy picked(&field, &DateField::dateChanged);
    // Emitting the signal stands in for a click on a day cell, so the test does not depend on the
    // grid's layout.
    Q_EMIT calendar->clicked(QDate(2025, 3, 7));
    EXPECT_EQ(field.text(), "07/03/2025");
    EXPECT_EQ(field.date(), QDate(2025, 3, 7));
    EXPECT_EQ(picked.count(), 1);
    // One turn of the event loop lets the closing finish before calendar() is expected to be null.
    QTest::qWait(0);
    EXPECT_EQ(field.calendar(), nullptr) << "the pop-up closed";
}
