/*
 * Tests a painted panel that centres a column of title, subtitle and three chips on a gradient.
 * The geometry tests resize the panel and read its rectangles without painting; the others render
 * it to an image and look at pixels or save it. The column's scale follows the shared Scaler's
 * width factor and drops below it when the panel is too small. For that reason every test that
 * measures or paints sets the Scaler's window size first, or it would inherit the size left by an
 * earlier test.
 */
#include "gui/widgets/auth_illustration.h"

#include "support/gui/screenshots.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString loginTitle = QStringLiteral("Welcome back 👋");
const QString loginSubtitle =
    QStringLiteral("Sign in to manage sales, inventory, shifts and reports — all in one place.");
const QString registrationTitle = QStringLiteral("Welcome to VARNEK POS 🚀");
const QString registrationSubtitle = QStringLiteral(
    "Create your account and start selling in minutes — products, sales, customers and reports, all in one place.");

QImage render(AuthIllustration& panel, const QSize& size)
{
    // Sized before it is shown, so the first layout already has the requested size. The returned
    // image is in device pixels, which can be more than the size asked for.
    panel.resize(size);
    panel.show();
    QCoreApplication::processEvents();
    return panel.grab().toImage();
}

// Colour distance per channel: the gradient is drawn antialiased and may be dithered a little.
bool near(const QColor& seen, QRgb expected, int tolerance = 6)
{
    // The alpha part of the expected value is ignored, and each channel may differ by up to the
    // tolerance, inclusive.
    const QColor wanted = QColor::fromRgb(expected);
    return std::abs(seen.red() - wanted.red()) <= tolerance && std::abs(seen.green() - wanted.green()) <= tolerance &&
           std::abs(seen.blue() - wanted.blue()) <= tolerance;
}

// The height of one line of the title at the design size, in the panel's pixels.
double titleLineHeight(const AuthIllustration& panel)
{
    // Measuring with the application's own font keeps the line-count checks valid whichever font
    // the machine has. The size and weight have to match those the panel uses for its title.
    QFont font = QApplication::font();
    font.setPixelSize(26);
    font.setBold(true);
    return QFontMetricsF(font).height() * panel.columnScale();
}

} // namespace

TEST(AuthIllustration, ShowsTheTwoTextsItIsGiven)
{
    AuthIllustration panel(loginTitle, loginSubtitle);
    EXPECT_EQ(panel.title(), loginTitle);
    EXPECT_EQ(panel.subtitle(), loginSubtitle);
    // The panel is only decoration, so it must not take a stop in the tab order.
    EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);
}

TEST(AuthIllustration, TheColumnKeepsTheWindowScaleWhenThereIsRoomAndNeverGrowsBeyondIt)
{
    struct Case
    {
        QSize window;
        QSize panel;
    };
    // The first two cases have a factor of 1, and the 2000 x 2000 panel shows that spare room
    // doesn't enlarge the column. In the third, 1024 / 1440 is 0.711, so the column is 256 wide
    // and centred at x = 256.
    const Case cases[] = {
        {{1440, 1024}, {720, 1024}},
        {{1440, 1024}, {2000, 2000}},
        {{1024, 700}, {512, 700}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(item.panel.width()).arg(item.panel.height()).toStdString());
        Scaler::instance().setWindowSize(item.window);
        AuthIllustration panel(registrationTitle, registrationSubtitle);
        // The panel is never shown here. A hidden widget takes its new size at once but gets the
        // resize event only when shown, so the rectangles have to be right without that event.
        panel.resize(item.panel);
        const double windowScale = Scaler::instance().widthFactor();
        EXPECT_DOUBLE_EQ(panel.columnScale(), windowScale);
        const QRectF column = panel.columnRect();
        EXPECT_NEAR(column.width(), 360 * windowScale, 0.01);
        EXPECT_NEAR(column.center().x(), item.panel.width() / 2.0, 0.01);
        EXPECT_NEAR(column.center().y(), item.panel.height() / 2.0, 0.01);
    }
}

TEST(AuthIllustration, ASmallPanelShrinksTheWholeColumnInsteadOfCuttingIt)
{
    Scaler::instance().setWindowSize({1440, 1024});
    // One size is too narrow, one too low and one both. With 300 pixels for a column 360 wide, the
    // scale can be at most 0.833.
    for (const QSize size : {QSize(300, 900), QSize(720, 400), QSize(200, 200)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        AuthIllustration panel(loginTitle, loginSubtitle);
        panel.resize(size);
        ASSERT_LT(panel.columnScale(), 1.0);
        ASSERT_GT(panel.columnScale(), 0.0);
        const QRectF column = panel.columnRect();
        // Nothing may stick out of the panel; the checks below then only need to compare each part
        // with the column.
        EXPECT_TRUE(QRectF(panel.rect()).contains(column));
        // Proportional: the same shape as at full size.
        const QSizeF natural = panel.columnSize();
        // The ratio of width to height is independent of scale, so it changes only if the two
        // directions were shrunk by different amounts.
        EXPECT_NEAR(column.width() / column.height(), natural.width() / natural.height(), 1e-6);
        // Every part is inside the panel.
        EXPECT_TRUE(column.contains(panel.titleRect()));
        EXPECT_TRUE(column.contains(panel.subtitleRect()));
        for (const QRectF& chip : panel.chipRects())
            EXPECT_TRUE(column.contains(chip));
    }
}

TEST(AuthIllustration, ALongTitleWrapsWithinItsWidthAndStaysCentred)
{
    Scaler::instance().setWindowSize({1440, 1024});
    AuthIllustration shortTitle(QStringLiteral("Welcome"), loginSubtitle);
    AuthIllustration longTitle(
        QStringLiteral("Welcome to the point of sale of a shop that has a very long name indeed"), loginSubtitle);
    for (AuthIllustration* panel : {&shortTitle, &longTitle})
        panel->resize(720, 1024);

    const double line = titleLineHeight(shortTitle);
    // One and a half lines is the dividing mark: a title on one line stays below it and a wrapped
    // one, at least two lines high, goes above it, with slack for rounding on both sides.
    EXPECT_LT(shortTitle.titleRect().height(), 1.5 * line);
    EXPECT_GT(longTitle.titleRect().height(), 1.5 * line);
    for (AuthIllustration* panel : {&shortTitle, &longTitle}) {
        EXPECT_LE(panel->titleRect().width(), 360 * panel->columnScale() + 0.01);
        // The 360 here is the middle of the 720 pixel panel, whereas the 360 in the line above is
        // the widest a title may be at design size.
        EXPECT_NEAR(panel->titleRect().center().x(), 360.0, 0.01);
        EXPECT_LE(panel->subtitleRect().width(), 340 * panel->columnScale() + 0.01);
        EXPECT_NEAR(panel->subtitleRect().center().x(), 360.0, 0.01);
        // The subtitle sits under the title, the chips under the subtitle.
        EXPECT_GT(panel->subtitleRect().top(), panel->titleRect().bottom());
        // The first chip can stand for all three, since another test checks that they share the
        // same top.
        EXPECT_GT(panel->chipRects().first().top(), panel->subtitleRect().bottom());
    }
    // The long title pushes what follows down rather than overlapping it.
    EXPECT_GT(longTitle.columnSize().height(), shortTitle.columnSize().height());
}

TEST(AuthIllustration, TheThreeChipsStandSideBySideAndCentred)
{
    Scaler::instance().setWindowSize({1440, 1024});
    AuthIllustration panel(loginTitle, loginSubtitle);
    panel.resize(720, 1024);
    const QList<QRectF> chips = panel.chipRects();
    ASSERT_EQ(chips.size(), 3);
    EXPECT_DOUBLE_EQ(chips[0].top(), chips[1].top());
    EXPECT_DOUBLE_EQ(chips[1].top(), chips[2].top());
    EXPECT_LT(chips[0].right(), chips[1].left());
    EXPECT_LT(chips[1].right(), chips[2].left());
    // The midpoint between the outer edges of the row must be the middle of the panel, which holds
    // even if the chips differ in width.
    EXPECT_NEAR((chips[0].left() + chips[2].right()) / 2, 360.0, 0.01);
}

TEST(AuthIllustration, PaintsTheTealGradientAndWhiteTexts)
{
    Scaler::instance().setWindowSize({1440, 1024});
    // Wide capital letters in bold give large solid areas, so enough pixels are pure white and not
    // blended with the gradient.
    AuthIllustration panel(QStringLiteral("MMMMMMMM"), loginSubtitle);
    const QImage image = render(panel, {720, 1024});
    ASSERT_EQ(image.size(), QSize(720, 1024) * image.devicePixelRatio());
    // From the light teal at the top left to the dark one at the bottom right.
    EXPECT_TRUE(near(image.pixelColor(1, 1), palette::accentLight));
    // Sampled one pixel in from the corner, as the top left one is, to stay clear of the blended
    // edge.
    EXPECT_TRUE(near(image.pixelColor(image.width() - 2, image.height() - 2), palette::accentDark));

    // The bold title is white where its letters are.
    const QRect title = panel.titleRect().toAlignedRect();
    int white = 0;
    for (int y = title.top(); y <= title.bottom(); ++y) {
        for (int x = title.left(); x <= title.right(); ++x)
            white += image.pixelColor(x, y) == QColor(Qt::white) ? 1 : 0;
    }
    EXPECT_GT(white, 100);
}

TEST(AuthIllustration, Screenshots)
{
    struct Shot
    {
        QSize window;
        QSize panel;
        QString title;
        QString subtitle;
        QString name;
    };
    // The first two panels are half as wide as their windows. The last is narrower than the 360
    // pixel column, so its picture shows the shrunken layout.
    const Shot shots[] = {
        {{1440, 1024}, {720, 1024}, loginTitle, loginSubtitle, QStringLiteral("auth_illustration_login_720x1024")},
        {{1024, 700},
         {512, 700},
         registrationTitle,
         registrationSubtitle,
         QStringLiteral("auth_illustration_registration_512x700")},
        {{1440, 1024}, {320, 420}, loginTitle, loginSubtitle, QStringLiteral("auth_illustration_small_320x420")},
    };
    for (const Shot& shot : shots) {
        Scaler::instance().setWindowSize(shot.window);
        AuthIllustration panel(shot.title, shot.subtitle);
        // Called for its effect of sizing and showing the panel; the image it returns is dropped
        // because the helper below is given the widget itself.
        render(panel, shot.panel);
        saveScreenshot(&panel, shot.name);
    }
}
