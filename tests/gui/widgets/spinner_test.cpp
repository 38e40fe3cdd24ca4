/*
 * Checks that the spinner's animation follows its visibility, and that it paints a ring in its
 * colour with a clear centre.
 */
#include "gui/widgets/spinner.h"

#include "gui/theme/palette.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(Spinner, SpinsOnlyWhileShown)
{
    Spinner spinner;
    EXPECT_FALSE(spinner.isSpinning());
    spinner.show();
    EXPECT_TRUE(spinner.isSpinning());
    spinner.hide();
    EXPECT_FALSE(spinner.isSpinning());
}

TEST(Spinner, DrawsAnArcOfItsColourWithinItsDiameter)
{
    Spinner spinner;
    spinner.setDiameter(40);
    spinner.setLineWidth(4);
    spinner.setColor(QColor(palette::accent));
    EXPECT_EQ(spinner.sizeHint(), QSize(40, 40));
    spinner.resize(spinner.sizeHint());

    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    spinner.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); // the ring alone, no window ground

    // Counts pixels that are nearly opaque and more blue than red, which leaves out the faint
    // smoothed edges. The bound of 10 is loose on purpose, since the arc's position may vary.
    int ring = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 200 && pixel.blue() > pixel.red())
                ++ring;
        }
    }
    EXPECT_GT(ring, 10);
    // The centre of the 40 pixel square, far inside a ring with a line of 4.
    EXPECT_EQ(image.pixelColor(20, 20).alpha(), 0); // the middle stays clear
}
