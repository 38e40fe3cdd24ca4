// The toast panel with and without a compositor: without one, nothing the panel shows may be
// transparent, since the display would draw it black.
#include "core/app_notifier.h"
#include "core/platform/clock.h"
#include "gui/shell/toast_card.h"
#include "gui/shell/toast_host.h"
#include "support/manual_clock.h"

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ToastBackdropTest : public ::testing::TestWithParam<ToastHost::Backdrop>
{
protected:
    void SetUp() override
    {
        Clock::install(&m_clock);
        m_window = std::make_unique<QWidget>();
        m_window->resize(1440, 1024);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_host = new ToastHost(m_window.get(), GetParam());
    }
    void TearDown() override
    {
        m_window.reset();
        Clock::install(nullptr);
    }

    // Shows a toast and waits until its card rests in place; answers the card.
    ToastCard* showToast()
    {
        AppNotifier::success(QStringLiteral("Settings saved"));
        if (m_host->cards().size() != 1)
            return nullptr;
        ToastCard* card = m_host->cards().constFirst();
        return QTest::qWaitFor([card] { return card->progress() >= 1.0; }, 5000) ? card : nullptr;
    }

    ManualClock m_clock;
    std::unique_ptr<QWidget> m_window;
    ToastHost* m_host = nullptr;
};

TEST_P(ToastBackdropTest, TheCardsCornersNeverShowBlack)
{
    ToastCard* card = showToast();
    ASSERT_NE(card, nullptr);
    QWidget* panel = m_host->panel();
    ASSERT_NE(panel, nullptr);
    const bool opaque = GetParam() == ToastHost::Backdrop::opaque;
    EXPECT_EQ(panel->testAttribute(Qt::WA_TranslucentBackground), !opaque);
    EXPECT_EQ(card->hasOpaqueBackdrop(), opaque);

    const QImage shot = panel->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const qreal ratio = shot.devicePixelRatio();
    auto pixel = [&](QPoint at) { return shot.pixelColor(QPointF(at * ratio).toPoint()); };
    const QRect outline = card->cardRect().translated(card->pos());
    const QRegion shown = panel->mask().isEmpty() ? QRegion(panel->rect()) : panel->mask();

    // The middle of the card is its white face in either case.
    EXPECT_TRUE(shown.contains(outline.center()));
    EXPECT_EQ(pixel(outline.center()), QColor(Qt::white));

    const QPoint corners[] = {outline.topLeft(), outline.topRight(), outline.bottomLeft(), outline.bottomRight()};
    if (opaque) {
        // Every pixel the panel shows is opaque, and the rounded corners are not shown at all:
        // the window beneath shows there.
        for (const QRect& part : shown) {
            for (int y = part.top(); y <= part.bottom(); ++y) {
                for (int x = part.left(); x <= part.right(); ++x)
                    ASSERT_EQ(pixel({x, y}).alpha(), 255) << x << "," << y;
            }
        }
        for (const QPoint& corner : corners)
            EXPECT_FALSE(shown.contains(corner)) << corner.x() << "," << corner.y();
    } else {
        // With a compositor the corners are transparent and the soft shadow is drawn.
        for (const QPoint& corner : corners)
            EXPECT_LT(pixel(corner).alpha(), 255) << corner.x() << "," << corner.y();
        const QPoint belowCard(outline.center().x(), outline.bottom() + 3);
        EXPECT_GT(pixel(belowCard).alpha(), 0);
        EXPECT_LT(pixel(belowCard).alpha(), 255);
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutCompositor, ToastBackdropTest,
                         ::testing::Values(ToastHost::Backdrop::translucent, ToastHost::Backdrop::opaque),
                         [](const auto& info) {
                             return info.param == ToastHost::Backdrop::opaque ? "NoCompositor" : "Compositor";
                         });

TEST(ToastBackdropDetectionTest, TheOffscreenPlatformBlendsTranslucentWindows)
{
    EXPECT_TRUE(ToastHost::translucencyAvailable());
}

} // namespace
