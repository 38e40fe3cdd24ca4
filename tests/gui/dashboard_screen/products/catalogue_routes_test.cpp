// The catalogue's routes over the real route table: each asks its view right when it opens, from the
// side menu, from the header's Add New card and from a direct push alike.
#include "gui/dashboard_screen/products/catalogue_side_screens_fixture.h"
#include "gui/shell/header.h"
#include "gui/shell/side_menu.h"

#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

using namespace catalogue_side_screens;

struct CatalogueRoute
{
    QString route;
    QString module;
    QString menuEntry;
    // The header's Add New tile that opens it; none for a route without one.
    QString tile;
};

const QList<CatalogueRoute> kRoutes = {
    {"/product-screen", "products", "View Products", {}},
    {"/createProductScreen", "products", "Add Product", "Product"},
    {"/categoryScreen", "category", "Category", "Category"},
    {"/printBarcodeScreen", "barcode", "Print Barcode", "Barcode"},
    {"/lowStocksScreen", "low_stocks", "Low Stocks", {}},
};

// A screen with the side menu and the header that any signed-in user may open.
const QString kStart = QStringLiteral("/customersScreen");

class CatalogueRoutesTest : public CatalogueSideScreenTest
{
protected:
    enum class Way { sideMenu, header, pushNamed };

    // Opens `entry` the `way` given from the start screen; answers false when the way does not exist.
    bool ask(const CatalogueRoute& entry, Way way)
    {
        openRoute(kStart, RouteTable::navigatorRoutes(app.context));
        forgetToasts();
        switch (way) {
        case Way::sideMenu: {
            SideMenu* menu = find<SideMenu>();
            if (!menu)
                return false;
            if (!menu->entry(entry.menuEntry)->isVisible())
                QTest::mouseClick(menu->entry(QStringLiteral("Products")), Qt::LeftButton);
            QTest::mouseClick(menu->entry(entry.menuEntry), Qt::LeftButton);
            break;
        }
        case Way::header: {
            if (entry.tile.isEmpty())
                return false;
            Header* header = find<Header>();
            if (!header)
                return false;
            QTest::mouseClick(header->addNewButton(), Qt::LeftButton);
            if (!waitUntil([&] { return header->addNewMenu()->isVisible(); }))
                return false;
            for (QToolButton* tile : header->addNewMenu()->findChildren<QToolButton*>("addNewTile")) {
                if (tile->text() == entry.tile)
                    QTest::mouseClick(tile, Qt::LeftButton);
            }
            break;
        }
        case Way::pushNamed:
            navigator()->pushNamed(entry.route);
            break;
        }
        settle();
        return true;
    }

    static QList<ModuleRights> viewRights(bool view)
    {
        QList<ModuleRights> rights;
        for (const QString module : {"products", "category", "barcode", "low_stocks", "customers"})
            rights << ModuleRights{module, view || module == "customers", false, false, false};
        return rights;
    }
};

TEST_F(CatalogueRoutesTest, EachCatalogueRouteOpensOnlyWithItsViewRightWhicheverWayItIsAsked)
{
    const QList<std::pair<const char*, Way>> ways = {
        {"side menu", Way::sideMenu}, {"header", Way::header}, {"pushNamed", Way::pushNamed}};
    int asked = 0;
    for (const bool view : {false, true}) {
        SCOPED_TRACE(view ? "with the view right" : "without the view right");
        await(app.context.users().logout());
        resetInstallation();
        signIn(QStringLiteral("staff"), viewRights(view));
        for (const CatalogueRoute& entry : kRoutes) {
            SCOPED_TRACE(entry.route.toStdString());
            for (const auto& [name, way] : ways) {
                SCOPED_TRACE(name);
                if (!ask(entry, way))
                    continue;
                ++asked;
                if (view) {
                    EXPECT_EQ(navigator()->currentRouteName(), entry.route);
                    EXPECT_FALSE(toasts().contains(
                        Toast{AppNotifType::warning, "You don't have permission to access this module."}));
                } else {
                    EXPECT_EQ(navigator()->currentRouteName(), kStart);
                    EXPECT_EQ(navigator()->depth(), 1);
                    EXPECT_EQ(lastToast(),
                              (Toast{AppNotifType::warning, "You don't have permission to access this module."}));
                }
            }
        }
    }
    // Five routes from the menu and by name, three of them from the header too; with and without.
    EXPECT_EQ(asked, 2 * (5 + 5 + 3));
}

} // namespace
