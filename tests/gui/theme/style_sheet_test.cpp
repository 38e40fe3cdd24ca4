/*
 * Checks the application-wide style sheet: the text that build() produces, what apply() installs
 * on the running QApplication, and the look of common controls in a screenshot. apply() changes
 * global state that nothing here resets, so the sheet and palette remain in force for whatever
 * runs later in the same process.
 */
#include "gui/theme/style_sheet.h"

#include "support/gui/screenshots.h"
#include "gui/theme/palette.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(StyleSheet, EveryColourNameIsFilledFromThePalette)
{
    const QString sheet = StyleSheet::build();
    // Matches a brace pair holding nothing but letters, the form of an unfilled placeholder. An
    // ordinary rule body contains colons or spaces and so doesn't match.
    const QRegularExpression leftover(QStringLiteral("\\{[A-Za-z]+\\}"));
    EXPECT_FALSE(sheet.contains(leftover)) << sheet.toStdString();
    // Both strings are the same colour, as hex ac is 172 and c1 is 193. The alpha of 26 is 10 % of
    // 255, rounded up from 25.5.
    EXPECT_TRUE(sheet.contains(QStringLiteral("#00acc1")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("rgba(0, 172, 193, 26)"))); // the accent at 10 %
}

TEST(StyleSheet, ApplyingSetsTheSheetAndTheTextColours)
{
    // The cast gives null when the test program runs on a plain QCoreApplication, which has no
    // style sheet to set.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    StyleSheet::apply(*app);
    EXPECT_EQ(app->styleSheet(), StyleSheet::build());
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), QColor(palette::darkTeal));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(palette::accent));
}

TEST(StyleSheet, ScreenshotOfTheStyledControls)
{
    StyleSheet::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    QWidget panel;
    auto* column = new QVBoxLayout(&panel);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto* buttons = new QHBoxLayout;
    // The empty entry leaves the property unset and shows the default button. For the others it is
    // set before the panel is shown, because Qt doesn't re-evaluate property selectors by itself
    // once a widget has been styled.
    for (const char* variant : {"", "dark", "outlined", "text", "link", "danger"}) {
        auto* button = new QPushButton(variant[0] ? QString::fromLatin1(variant) : QStringLiteral("Filled"), &panel);
        if (variant[0])
            button->setProperty("variant", QString::fromLatin1(variant));
        buttons->addWidget(button);
    }
    auto* disabled = new QPushButton(QStringLiteral("Disabled"), &panel);
    disabled->setEnabled(false);
    buttons->addWidget(disabled);
    column->addLayout(buttons);

    auto* inputs = new QHBoxLayout;
    auto* field = new QLineEdit(&panel);
    field->setPlaceholderText(QStringLiteral("Enter your email"));
    inputs->addWidget(field);
    auto* choice = new QComboBox(&panel);
    choice->addItems({QStringLiteral("80mm Thermal"), QStringLiteral("58mm Thermal"), QStringLiteral("A4")});
    inputs->addWidget(choice);
    inputs->addWidget(new QCheckBox(QStringLiteral("Remember Me"), &panel));
    column->addLayout(inputs);

    auto* card = new QFrame(&panel);
    card->setProperty("card", true);
    auto* cardLayout = new QVBoxLayout(card);
    auto* table = new QTableWidget(12, 3, card);
    table->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Customer"), QStringLiteral("Amount")});
    for (int row = 0; row < 12; ++row) {
        // The table takes ownership of its items, and the widgets belong to the panel on the
        // stack, so nothing is freed by hand.
        table->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        table->setItem(row, 1, new QTableWidgetItem(QStringLiteral("Walk-in customer")));
        table->setItem(row, 2, new QTableWidgetItem(QStringLiteral("Rs 1250.00")));
    }
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnWidth(1, 260);
    cardLayout->addWidget(table);
    column->addWidget(card);

    panel.resize(760, 420);
    panel.show();
    // Lets the pending layout and show events run, so that the picture has the final geometry.
    QCoreApplication::processEvents();
    saveScreenshot(&panel, QStringLiteral("theme_styled_controls"));
}
