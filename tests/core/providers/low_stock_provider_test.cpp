// The low-stock holder over a real database file.
#include "support/catalogue_fixture.h"

namespace {

using namespace catalogue_testing;

class LowStockProviderTest : public CatalogueTest
{
protected:
    // Gives the names in list order, so the comparisons check the order as well as which products
    // are shown.
    QStringList shown() { return namesOf(lowStock.filteredProducts()); }

    LowStockProvider lowStock;
};

TEST_F(LowStockProviderTest, TheTabsFollowQuantityAndAlert)
{
    struct Case
    {
        QString name;
        int quantity, alert;
        bool low, out;
    };
    // Low means above zero and at or below the alert; out means exactly zero. So 0 of 3 is out but
    // not low, 0 of 0 is out although its alert is 0, and -1 of 5 is neither.
    const QList<Case> cases = {
        {"5 of 5", 5, 5, true, false},    {"6 of 5", 6, 5, false, false}, {"1 of 1", 1, 1, true, false},
        {"0 of 3", 0, 3, false, true},    {"0 of 0", 0, 0, false, true},  {"2 alert 0", 2, 0, false, false},
        {"-1 of 5", -1, 5, false, false},
    };
    for (const Case& c : cases) {
        Product made = product(c.name, c.name);
        made.quantity = c.quantity;
        made.quantityAlert = c.alert;
        store(made);
        EXPECT_EQ(LowStockProvider::isLowStock(made), c.low) << c.name.toStdString();
        EXPECT_EQ(LowStockProvider::isOutOfStock(made), c.out) << c.name.toStdString();
    }
    await(lowStock.loadProducts());
    // No tab has been chosen yet, so this also shows that the holder starts on the low-stock tab.
    EXPECT_EQ(shown(), (QStringList{"5 of 5", "1 of 1"}));
    lowStock.setTabType(false);
    EXPECT_EQ(shown(), (QStringList{"0 of 3", "0 of 0"}));
}

TEST_F(LowStockProviderTest, CategoryMatchesExactlySearchInAnyCaseAndTabsKeepBoth)
{
    Product general = product("Tea", "T1", "General");
    general.quantity = 1;
    general.quantityAlert = 2;
    Product named = product("GENIUS", "X1", "Tools");
    named.quantity = 1;
    named.quantityAlert = 2;
    Product empty = product("Tongs", "X2", "Tools");
    store(general);
    store(named);
    store(empty);
    await(lowStock.loadProducts());
    EXPECT_EQ(lowStock.getCategories(), (QStringList{"General", "Tools"}));

    lowStock.setCategoryFilter("general");
    EXPECT_TRUE(shown().isEmpty());
    lowStock.setCategoryFilter("All");
    // "gen" finds Tea through its category General and GENIUS through its name.
    lowStock.setSearchQuery("gen");
    EXPECT_EQ(shown(), (QStringList{"Tea", "GENIUS"}));
    lowStock.setCategoryFilter("Tools");
    // Switching tabs there and back must keep both filters: the category then drops Tea and the
    // search drops Tongs, which leaves GENIUS.
    lowStock.setTabType(false);
    lowStock.setTabType(true);
    EXPECT_EQ(lowStock.searchQuery(), "gen");
    EXPECT_EQ(shown(), (QStringList{"GENIUS"}));
    lowStock.toggleNotify(false);
    EXPECT_FALSE(lowStock.notify());
    EXPECT_EQ(shown(), (QStringList{"GENIUS"}));
}

} // namespace
