/*
 * Shows a management frame on its own and checks where its slots, bands and page end up. Widgets
 * are handed to the frame through setters, and geometry is read after events have been processed,
 * because layouts are applied late. The tests also cover clearing a slot, the hook that follows
 * the first frame, and the title row.
 */
#include "gui/widgets/management_frame.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The frame's widgets from top to bottom on the right of the side menu.
QList<QWidget*> column(const ManagementFrame& frame)
{
    // A band that isn't set comes back as null and is dropped before the sort reads positions.
    QList<QWidget*> widgets{frame.headerSlot(), frame.topBand(), frame.scrollArea(), frame.footer()};
    widgets.removeAll(nullptr);
    std::sort(widgets.begin(), widgets.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    return widgets;
}

} // namespace

TEST(ManagementFrame, EmptySlotsTakeNoRoomAndBandsSitAroundTheBody)
{
    ManagementFrame frame;
    frame.resize(800, 600);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_FALSE(frame.sideMenuSlot()->isVisible());
    EXPECT_FALSE(frame.headerSlot()->isVisible());
    // With no slot filled, the body has the whole frame to itself.
    EXPECT_EQ(frame.scrollArea()->geometry(), frame.rect());

    auto* menu = new QLabel(QStringLiteral("menu"));
    menu->setFixedWidth(200);
    frame.setSideMenu(menu);
    auto* header = new QLabel(QStringLiteral("header"));
    header->setFixedHeight(50);
    frame.setHeader(header);
    frame.setFooter(new QLabel(QStringLiteral("footer")));
    frame.setTopBand(new QLabel(QStringLiteral("band")));
    // Lets the layout take in the four new widgets before positions are read.
    QCoreApplication::processEvents();

    EXPECT_EQ(frame.sideMenu(), menu);
    EXPECT_EQ(frame.header(), header);
    // The body starts where the menu's fixed width of 200 ends.
    EXPECT_EQ(frame.scrollArea()->x(), 200);
    EXPECT_EQ(column(frame),
              QList<QWidget*>({frame.headerSlot(), frame.topBand(), frame.scrollArea(), frame.footer()}));

    // Emptied slots and bands go later and take no room again.
    QPointer<QWidget> oldMenu(menu);
    // The getter returns null at once, but the widget itself lives until its deferred deletion is
    // carried out below; the QPointer turns null at that moment.
    frame.setSideMenu(nullptr);
    frame.setTopBand(nullptr);
    EXPECT_EQ(frame.sideMenu(), nullptr);
    EXPECT_EQ(frame.topBand(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(oldMenu.isNull());
    EXPECT_FALSE(frame.sideMenuSlot()->isVisible());
}

TEST(ManagementFrame, ThePageScrollsAndTheFirstFrameHookRunsOnceAfterShowing)
{
    ManagementFrame frame;
    int runs = 0;
    frame.onFirstFrame([&runs] { ++runs; });
    auto* page = new QWidget;
    // Larger than the 800 x 600 frame in both directions, so both scroll bars get a range.
    page->setMinimumSize(1200, 2000);
    frame.setPage(page);
    frame.resize(800, 600);
    EXPECT_EQ(runs, 0);

    frame.show();
    EXPECT_EQ(runs, 0) << "not before the first frame";
    // The hook needs the event loop, so the test waits for it, for at most 3000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&runs] { return runs == 1; }, 3000));
    // Showing the frame again must not run the hook a second time.
    frame.hide();
    frame.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);

    EXPECT_EQ(frame.page(), page);
    EXPECT_GT(frame.scrollArea()->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(frame.scrollArea()->horizontalScrollBar()->maximum(), 0);
}

TEST(ManagementFrame, TheTitleRowNamesItsLabels)
{
    auto* trailing = new QLabel(QStringLiteral("Synced"));
    // The row has no parent here, so the test owns it; the trailing label becomes its child and is
    // deleted with it.
    std::unique_ptr<QWidget> row(
        ManagementFrame::titleRow(QStringLiteral("Settings"), QStringLiteral("Manage your store branding"), trailing));
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(), QStringLiteral("Settings"));
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("pageSubtitle"))->text(),
              QStringLiteral("Manage your store branding"));
    EXPECT_EQ(trailing->parentWidget(), row.get());
}
