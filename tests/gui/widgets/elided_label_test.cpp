/*
 * Shows an elided label at its full width and then at half of it, and checks that only the
 * displayed text is cut while the full text is kept.
 */
#include "gui/widgets/elided_label.h"

#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ElidedLabelTest, CutsTheTextOnlyWhenItDoesNotFit)
{
    ElidedLabel label(QStringLiteral("01-03-2025 - 31-03-2025"));
    const int fullWidth = label.sizeHint().width();
    label.resize(fullWidth, label.sizeHint().height());
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    EXPECT_EQ(label.text(), "01-03-2025 - 31-03-2025");
    EXPECT_FALSE(label.isElided());

    label.resize(fullWidth / 2, label.height());
    QCoreApplication::processEvents();
    EXPECT_TRUE(label.isElided());
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026)));
    EXPECT_LE(QFontMetrics(label.font()).horizontalAdvance(label.text()), label.width());
    EXPECT_EQ(label.fullText(), "01-03-2025 - 31-03-2025");

    label.setFullText(QStringLiteral("Today"));
    EXPECT_EQ(label.text(), "Today");
    // A minimum width of 0 lets a layout make the label narrower than its text.
    EXPECT_EQ(label.minimumSizeHint().width(), 0);
}

} // namespace
