/*
 * Checks the reports hub inside a navigator that holds the application's own routes: what the hub
 * shows, how its cards are laid out, what a click opens and which staff rights let it open. The
 * fixture finds widgets by object name, and single cards by their reportTitle property, so the
 * tests depend on those names. The layout test works out the expected geometry from the grid's
 * real width with cardsPerRow, whose steps a separate test pins to fixed widths. The click and
 * rights tests judge the outcome by the navigator's stack, and the rights test also by the toasts.
 */
#include "gui/dashboard_screen/reports/reports_hub_screen.h"

#include "core/models/permission_modules.h"
#include "core/models/user_roles.h"
#include "gui/dashboard_screen/reports/report_builder_screen.h"
#include "gui/shell/route_names.h"
#include "gui/shell/route_table.h"
#include "gui/shell/side_menu.h"
#include "gui/theme/scaler.h"
#include "support/gui/screen_harness.h"
#include "support/gui/screenshots.h"

#include <QFrame>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace screen_testing;

// A neutral screen to stand on, so that a refused push leaves a known stack with one entry.
const QString kStartRoute = QStringLiteral("/hubTestStart");

// The hub in a navigator over the application's routes.
class ReportsHubScreenTest : public ScreenTest
{
protected:
    QList<Navigator::Route> routes() { return RouteTable::getRoutes(app.context) << placeholderRoute(kStartRoute); }

    // Null when the opened screen is not a hub, since the cast then fails; callers assert on the
    // result before they use it.
    ReportsHubScreen* open(QSize size = kWideWindow)
    {
        return qobject_cast<ReportsHubScreen*>(openRoute(ReportsHubScreen::routeName(), routes(), size));
    }

    // Matches the whole title and gives the first such card, or null when no card carries it.
    QWidget* card(const QString& title) const
    {
        for (QWidget* shown : findAll<QWidget>(QStringLiteral("reportCard"))) {
            if (shown->property("reportTitle").toString() == title)
                return shown;
        }
        return nullptr;
    }

    // The cards of each section, as the sections stand.
    QList<QList<QWidget*>> sectionCards() const
    {
        QList<QList<QWidget*>> sections;
        // A grid without cards still adds an empty list, so entry n here belongs to grid n in the
        // layout test.
        for (QWidget* grid : findAll<QWidget>(QStringLiteral("reportCardGrid"))) {
            QList<QWidget*> cards;
            for (QWidget* child :
                 grid->findChildren<QWidget*>(QStringLiteral("reportCard"), Qt::FindDirectChildrenOnly))
                cards << child;
            sections << cards;
        }
        return sections;
    }

    // Keeps the order of the labels, so comparing the result checks their order as well as their
    // wording.
    static QStringList texts(const QList<QLabel*>& labels)
    {
        QStringList shown;
        for (const QLabel* label : labels)
            shown << label->text();
        return shown;
    }
};

} // namespace

TEST(ReportsHubCardsPerRow, FollowTheGridWidth)
{
    // Grid width and expected cards, taken on both sides of each step: 579 gives one and 580 two,
    // 879 two and 880 three, 1179 three and 1180 four. Width 0 still gives one card, and 3000
    // shows that four is not exceeded there.
    const std::vector<std::pair<int, int>> widths = {
        {0, 1}, {560, 1}, {579, 1}, {580, 2}, {879, 2}, {880, 3}, {1000, 3}, {1179, 3}, {1180, 4}, {1300, 4}, {3000, 4},
    };
    for (const auto& [width, cards] : widths)
        EXPECT_EQ(ReportsHubScreen::cardsPerRow(width), cards) << width;
}

TEST_F(ReportsHubScreenTest, ShowsTheCatalogueInSectionsOfFullRowsAtBothWindowSizes)
{
    signIn();
    // Both sizes run under one sign-in; the hub is opened anew for each.
    for (const QSize size : {kWideWindow, kSmallWindow}) {
        SCOPED_TRACE(size.width());
        ReportsHubScreen* hub = open(size);
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(hub->sideMenu()->selectedItem(), QStringLiteral("Reports"));
        EXPECT_EQ(find<QLabel>(QStringLiteral("pageTitle"))->text(), QStringLiteral("Reports"));
        EXPECT_EQ(find<QLabel>(QStringLiteral("pageSubtitle"))->text(),
                  QStringLiteral("Business Intelligence Hub — pick a report or build your own."));
        EXPECT_EQ(find<QLabel>(QStringLiteral("builderBannerTitle"))->text(), QStringLiteral("Custom Report Builder"));
        EXPECT_EQ(texts(findAll<QLabel>(QStringLiteral("reportSectionTitle"))),
                  QStringList({"Sales & Orders", "Inventory & Purchases", "People"}));
        EXPECT_EQ(texts(findAll<QLabel>(QStringLiteral("reportCardTitle"))),
                  QStringList({"Sales Report", "Invoice Report", "Daily Sales Summary", "Profit & Loss",
                               "Inventory Report", "Purchase Report", "Customers Report", "Supplier Report"}));
        EXPECT_EQ(
            qobject_cast<QLabel*>(
                card(QStringLiteral("Profit & Loss"))->findChild<QLabel*>(QStringLiteral("reportCardDescription")))
                ->text(),
            QStringLiteral("Revenue vs COGS, profit & margin per product."));

        const QList<QList<QWidget*>> sections = sectionCards();
        // The loop below pairs sections with grids by index, so a wrong count has to end the test
        // here.
        ASSERT_EQ(sections.size(), 3);
        const QList<QWidget*> grids = findAll<QWidget>(QStringLiteral("reportCardGrid"));
        for (qsizetype s = 0; s < sections.size(); ++s) {
            const int width = grids.at(s)->width();
            // Derived from the width the grid really got, so the same checks serve both window
            // sizes.
            const int perRow = ReportsHubScreen::cardsPerRow(width);
            const int gap = Scaler::w(ReportsHubScreen::cardGap);
            // The gaps are taken off before the division, and the division drops the remainder.
            // With a grid of 1000, three cards and a gap of 20, a card is (1000 - 40) / 3 = 320
            // wide and the cards start at 0, 340 and 680.
            const int cardWidth = perRow == 1 ? width : (width - (perRow - 1) * gap) / perRow;
            // Rows by their top edge: every one full but possibly the last.
            QMap<int, QList<QWidget*>> rows;
            // The map sorts by key, so values() lists the rows from top to bottom. Within a row
            // the cards keep their order as children of the grid.
            for (QWidget* shown : sections.at(s))
                rows[shown->y()] << shown;
            const QList<QList<QWidget*>> ordered = rows.values();
            for (qsizetype r = 0; r < ordered.size(); ++r) {
                const QList<QWidget*>& row = ordered.at(r);
                if (r + 1 < ordered.size())
                    EXPECT_EQ(row.size(), perRow);
                else
                    EXPECT_LE(row.size(), perRow);
                for (qsizetype c = 0; c < row.size(); ++c) {
                    EXPECT_EQ(row.at(c)->width(), cardWidth);
                    // Ties the order of the children to the columns: card c has to stand in column
                    // c, counted from the left.
                    EXPECT_EQ(row.at(c)->x(), int(c) * (cardWidth + gap));
                }
            }
        }
        // At the design size the grid is wide enough for three: the first section shows three and one.
        if (size == kWideWindow) {
            // The two checks below hold only with three cards in a row: the third card then shares
            // the top edge of the first, and the fourth begins a new row.
            ASSERT_EQ(ReportsHubScreen::cardsPerRow(grids.first()->width()), 3);
            EXPECT_EQ(card(QStringLiteral("Sales Report"))->y(), card(QStringLiteral("Daily Sales Summary"))->y());
            EXPECT_GT(card(QStringLiteral("Profit & Loss"))->y(), card(QStringLiteral("Sales Report"))->y());
            saveScreenshot(currentScreen()->window(), QStringLiteral("reports_hub_1440x1024"));
        } else {
            saveScreenshot(currentScreen()->window(), QStringLiteral("reports_hub_800x600"));
        }
    }
}

TEST_F(ReportsHubScreenTest, ACardPushesItsReportAndTheBannerTheBuilderWithTheHubBeneath)
{
    signIn();
    struct Opening
    {
        const char* name;
        // The card to click; none: the banner.
        QString cardTitle;
        QString route;
    };
    // The banner has to stay last, because the check after the loop looks at the screen that the
    // final case left on top.
    const std::vector<Opening> cases = {
        {"a card", QStringLiteral("Profit & Loss"), QString::fromUtf8(routeNames::profitLossReport)},
        {"the banner", {}, QString::fromUtf8(routeNames::reportBuilder)},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // A QPointer turns null when its object is deleted, so the later isNull() check shows that
        // the hub stays alive beneath the pushed screen.
        const QPointer<ReportsHubScreen> hub = open();
        ASSERT_NE(hub, nullptr);
        // The first case leaves two screens behind, so this also confirms that opening the hub
        // starts again from a single entry.
        ASSERT_EQ(navigator()->depth(), 1);
        QWidget* target =
            entry.cardTitle.isEmpty() ? find<QWidget>(QStringLiteral("builderBanner")) : card(entry.cardTitle);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        settle();
        EXPECT_EQ(navigator()->depth(), 2);
        EXPECT_EQ(navigator()->stackNames(), QStringList({ReportsHubScreen::routeName(), entry.route}));
        EXPECT_FALSE(hub.isNull());
        EXPECT_NE(currentScreen(), hub.data());
    }
    // The loop compares only route names for the pushed screen; this confirms that the builder
    // route yields a screen of the builder's type.
    EXPECT_NE(qobject_cast<ReportBuilderScreen*>(currentScreen()), nullptr);
}

TEST_F(ReportsHubScreenTest, TheHubAndTheBuilderAskTheReportsViewRightWhenTheyOpen)
{
    using namespace permissionModules;
    struct Rights
    {
        const char* name;
        QList<ModuleRights> rights;
        bool opens;
    };
    // The first flag of ModuleRights is the view right. The second case sets the other three and
    // is still refused, the third sets view alone and is let in, so view by itself decides.
    const std::vector<Rights> cases = {
        {"staff without reports", {ModuleRights{sales}}, false},
        {"staff with every reports right but view", {ModuleRights{reports, false, true, true, true}}, false},
        {"staff who may view reports", {ModuleRights{reports, true, false, false, false}}, true},
    };
    for (const Rights& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Each case starts from a reset installation, so the account and rights of the case before
        // play no part in it.
        resetInstallation();
        signIn(userRoles::staff, entry.rights);
        // The start screen goes in first, so both routes are pushed from the same stack.
        openRoute(kStartRoute, routes());
        for (const QString& route : {ReportsHubScreen::routeName(), ReportBuilderScreen::routeName()}) {
            SCOPED_TRACE(route.toStdString());
            // Drops the toasts of the previous route, so the comparisons below see only what this
            // push raised.
            forgetToasts();
            // The return value tells whether the screen opened, and it has to agree with the stack
            // and the toasts checked below.
            EXPECT_EQ(navigator()->pushNamed(route), entry.opens);
            if (entry.opens) {
                EXPECT_EQ(navigator()->currentRouteName(), route);
                EXPECT_TRUE(toasts().isEmpty());
                // Back to the start screen, so the next route is pushed from there and not from on
                // top of this one.
                navigator()->pop();
            } else {
                EXPECT_EQ(navigator()->stackNames(), QStringList{kStartRoute});
                // Comparing the whole list also fails on a second toast, so a refusal has to warn
                // exactly once.
                EXPECT_EQ(toasts(),
                          QList<Toast>({{AppNotifType::warning,
                                         QStringLiteral("You don't have permission to access this module.")}}));
            }
        }
    }
}
