#include "theme/style_sheet.h"

#include "theme/palette.h"

#include <QApplication>
#include <QPalette>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(StyleSheet, EveryColourNameIsFilledFromThePalette)
{
    const QString sheet = StyleSheet::build();
    const QRegularExpression leftover(QStringLiteral("\\{[A-Za-z]+\\}"));
    EXPECT_FALSE(sheet.contains(leftover)) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("#00acc1")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("rgba(0, 172, 193, 26)"))); // the accent at 10 %
}

TEST(StyleSheet, ApplyingSetsTheSheetAndTheTextColours)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    StyleSheet::apply(*app);
    EXPECT_EQ(app->styleSheet(), StyleSheet::build());
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), QColor(palette::darkTeal));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(palette::accent));
}
