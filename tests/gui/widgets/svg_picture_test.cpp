/*
 * Checks that the embedded vector images load, keep their proportions and fill or fit an area as
 * asked. Contain shows the whole picture and may leave margins, while Cover cuts it so that no
 * part of the area stays empty. A path that can't be read gives an invalid widget and a null
 * pixmap.
 */
#include "gui/widgets/svg_picture.h"

#include "support/gui/screenshots.h"
#include "gui/theme/app_images.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QImage>

#include <gtest/gtest.h>

TEST(SvgPicture, TheLogoAndTheBannerAreEmbedded)
{
    EXPECT_TRUE(SvgPicture(appImages::logo()).isValid());
    EXPECT_TRUE(SvgPicture(appImages::banner(), SvgPicture::Fit::Cover).isValid());
}

TEST(SvgPicture, ContainKeepsTheProportions)
{
    SvgPicture logo(appImages::logo());
    // Guards the divisions below against a ratio of zero.
    ASSERT_GT(logo.aspectRatio(), 0.0);
    EXPECT_TRUE(logo.hasHeightForWidth());
    // Height is width divided by the ratio: at a ratio of 1.5, a width of 180 would give 120.
    EXPECT_EQ(logo.heightForWidth(180), qRound(180 / logo.aspectRatio()));
    logo.setPreferredWidth(180);
    EXPECT_EQ(logo.sizeHint(), QSize(180, qRound(180 / logo.aspectRatio())));
}

TEST(SvgPicture, CoverFillsEveryCornerWhileContainLeavesTheSidesClear)
{
    // A wide area: the tall banner must be cut to cover it; the logo fits inside with margins.
    const QSize wide(600, 200);
    const QImage banner = SvgPicture::pixmap(appImages::banner(), wide, SvgPicture::Fit::Cover).toImage();
    ASSERT_FALSE(banner.isNull());
    for (const QPoint corner : {QPoint(0, 0), QPoint(599, 0), QPoint(0, 199), QPoint(599, 199)})
        EXPECT_EQ(banner.pixelColor(corner).alpha(), 255);

    // No fit is passed here, and the default keeps the whole logo visible.
    const QImage logo = SvgPicture::pixmap(appImages::logo(), wide).toImage();
    ASSERT_FALSE(logo.isNull());
    // Half way down, 5 pixels in from the left; 594 is the mirrored point, as the last column is
    // 599.
    EXPECT_EQ(logo.pixelColor(5, 100).alpha(), 0);
    EXPECT_EQ(logo.pixelColor(594, 100).alpha(), 0);
}

TEST(SvgPicture, AnUnreadableFileDrawsNothing)
{
    SvgPicture missing(QStringLiteral(":/images/missing.svg"));
    EXPECT_FALSE(missing.isValid());
    EXPECT_TRUE(SvgPicture::pixmap(QStringLiteral(":/images/missing.svg"), {40, 40}).isNull());
}

TEST(SvgPicture, ScreenshotOfTheLogoAndTheBanner)
{
    QWidget panel;
    panel.setAutoFillBackground(true);
    auto* row = new QHBoxLayout(&panel);
    row->setContentsMargins(0, 0, 24, 0);
    row->setSpacing(24);
    // Both pictures are children of the panel, which deletes them when it goes out of scope.
    auto* banner = new SvgPicture(appImages::banner(), SvgPicture::Fit::Cover, &panel);
    banner->setFixedSize(360, 512);
    auto* logo = new SvgPicture(appImages::logo(), SvgPicture::Fit::Contain, &panel);
    logo->setFixedSize(180, 166);
    row->addWidget(banner);
    row->addWidget(logo, 0, Qt::AlignCenter);
    panel.show();
    // Lets the layout place the pictures before the screenshot is taken.
    QCoreApplication::processEvents();
    saveScreenshot(&panel, QStringLiteral("images_logo_and_banner"));
}
