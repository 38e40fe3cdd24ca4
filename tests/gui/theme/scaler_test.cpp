/*
 * Checks the conversion of design lengths to whole pixels, relative to a frame of 1440 x 1024.
 * Widths and text sizes are multiplied by window width / 1440, heights by window height / 1024,
 * and fonts also have a lower limit. The scaler is one shared instance whose factors survive from
 * test to test, so each test sets or watches a window size of its own before reading results.
 */
#include "gui/theme/scaler.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct ScaleCase
{
    QSize window;
    double width;
    double height;
    double text;
    int expectedWidth;
    int expectedHeight;
    int expectedText;
};

} // namespace

TEST(Scaler, DesignFrameIsOneToOne)
{
    Scaler::instance().setWindowSize({1440, 1024});
    EXPECT_EQ(Scaler::w(250), 250);
    EXPECT_EQ(Scaler::h(72), 72);
    EXPECT_EQ(Scaler::sp(14), 14);
}

TEST(Scaler, WidthsFollowTheWidthHeightsTheHeightAndTextTheWidth)
{
    // At 720 x 512 both factors are 0.5, so 250, 72 and 14 become 125, 36 and 7.
    const ScaleCase cases[] = {
        {{720, 512}, 250, 72, 14, 125, 36, 7},      {{1920, 1080}, 250, 72, 14, 333, 76, 19}, // 333.3, 75.9, 18.7
        {{800, 600}, 250, 72, 13, 139, 42, 7},                                                // 138.9, 42.2, 7.2
        {{2880, 1024}, 300, 280, 26, 600, 280, 52}, // a wide window stretches only widths and text
        {{1440, 2048}, 300, 280, 26, 300, 560, 26}, // a tall one only heights
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.window.width()).arg(c.window.height()).toStdString());
        Scaler::instance().setWindowSize(c.window);
        EXPECT_EQ(Scaler::w(c.width), c.expectedWidth);
        EXPECT_EQ(Scaler::h(c.height), c.expectedHeight);
        EXPECT_EQ(Scaler::sp(c.text), c.expectedText);
        // Only the font is held at the minimum: at 720 wide, sp(14) stays 7 while the font gets 11
        // pixels.
        EXPECT_EQ(Scaler::font(c.text).pixelSize(), qMax(c.expectedText, Scaler::minimumTextPixels));
    }
}

// Sizes of icons follow the width all the way down; text stops at a readable size.
TEST(Scaler, TextNeverDrawsSmallerThanElevenPixels)
{
    struct TextCase
    {
        QSize window;
        double size;
        int expectedIcon;
        int expectedText;
    };
    // At 800 wide the factor is 0.556: 11 scales to 6, which the font raises to 11, while 24
    // scales to 13 and is left alone.
    const TextCase cases[] = {
        {{800, 600}, 11, 6, 11},    {{800, 600}, 24, 13, 13}, {{1440, 1024}, 11, 11, 11},
        {{1440, 1024}, 10, 10, 11}, {{720, 512}, 28, 14, 14},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(c.size).arg(c.window.width()).toStdString());
        Scaler::instance().setWindowSize(c.window);
        EXPECT_EQ(Scaler::sp(c.size), c.expectedIcon);
        EXPECT_EQ(Scaler::font(c.size, QFont::Bold).pixelSize(), c.expectedText);
    }
}

TEST(Scaler, ThinLengthsSurviveASmallWindowAndZeroStaysZero)
{
    Scaler::instance().setWindowSize({800, 600});
    EXPECT_EQ(Scaler::w(1), 1);   // 0.56
    EXPECT_EQ(Scaler::h(0.5), 1); // 0.29
    EXPECT_EQ(Scaler::w(0), 0);
    EXPECT_EQ(Scaler::h(0), 0);
    // Negative lengths are scaled and rounded like others, -8.89 to -9, and are not lifted to the
    // one-pixel minimum.
    EXPECT_EQ(Scaler::w(-16), -9);
    EXPECT_EQ(Scaler::sp(1), 1);
}

TEST(Scaler, AnEmptySizeKeepsTheFactors)
{
    Scaler::instance().setWindowSize({720, 512});
    Scaler::instance().setWindowSize({0, 0});
    EXPECT_DOUBLE_EQ(Scaler::instance().widthFactor(), 0.5);
    EXPECT_DOUBLE_EQ(Scaler::instance().heightFactor(), 0.5);
}

TEST(Scaler, FollowsTheWatchedWindowAndAnnouncesOnlyChanges)
{
    QWidget window;
    window.resize(1440, 1024);
    window.show();
    Scaler& scaler = Scaler::instance();
    scaler.watch(&window);
    // Created after watch(), so a change announced by starting to watch is not counted.
    QSignalSpy changes(&scaler, &Scaler::changed);

    window.resize(1080, 768);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(scaler.widthFactor(), 0.75);
    EXPECT_DOUBLE_EQ(scaler.heightFactor(), 0.75);
    EXPECT_EQ(Scaler::w(400), 300);
    EXPECT_EQ(changes.count(), 1);

    // The same size again leaves the factors as they are, so no second signal may follow.
    scaler.setWindowSize({1080, 768});
    EXPECT_EQ(changes.count(), 1);

    // Stops following before the local window is destroyed, as the scaler outlives it. The resize
    // below would otherwise bring the factor to 0.5.
    scaler.watch(nullptr);
    window.resize(720, 512);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(scaler.widthFactor(), 0.75);
}
