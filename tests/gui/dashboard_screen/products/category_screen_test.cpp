// The category screen: its list, the add/edit dialog, the delete question, the rights and the Sync
// button, over the real category holder and store.
#include "gui/dashboard_screen/products/catalogue_side_screens_fixture.h"
#include "gui/dashboard_screen/products/category_screen.h"
#include "gui/widgets/choice_menu.h"
#include "gui/widgets/confirm_dialog.h"
#include "gui/widgets/switch_button.h"

#include "core/providers/category_provider.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace catalogue_side_screens;

// Counted from 0 with the checkbox column included: the headers are checkbox, Category, Created
// On, Status, Sync, Action, so Action is 5. clickAction() needs this index to find the icons of a
// row.
constexpr int kActionColumn = 5;

// Each test seeds the store through the fixture, opens the screen on the app's real category
// holder, acts on its widgets, and then compares three places: the table, the stored rows and the
// toasts. Seeding comes before openScreen(), because opening is what makes the holder load. The
// holder outlives a screen, so a search typed in one visit is still set in the next.
class CategoryScreenTest : public CatalogueSideScreenTest
{
protected:
    // A timeout is reported with EXPECT and the screen is still returned, since the ASSERT macros
    // return without a value and do not compile in a function that returns one.
    CategoryScreen* openScreen(QSize size = kWideWindow)
    {
        CategoryScreen* screen = open<CategoryScreen>(QStringLiteral("/categoryScreen"), size);
        EXPECT_TRUE(waitUntil([&] { return m_opened(); }));
        return screen;
    }

    // The opening steps are done once the holder has loaded (its list matches the store).
    std::function<bool()> m_opened = [this] {
        // The idle flag alone cannot tell a finished load from one that has not begun, so the
        // count must match too. categories() has to be the unfiltered list: the first test reopens
        // with "RIN" still set, where one row shows while two are held and two are stored.
        return !app.context.categories().isLoading() &&
               app.context.categories().categories().size() == storedCategories().size();
    };

    // Returns null if the dialog never came, so a caller should check before using it.
    // screen->dialog() turning null is how the tests see that a dialog has closed, and they fetch
    // the pointer anew after each opening.
    CategoryDialog* waitForDialog(CategoryScreen* screen)
    {
        EXPECT_TRUE(waitUntil([&] { return screen->dialog() && screen->dialog()->isVisible(); }));
        return screen->dialog();
    }

    // Column 1 because column 0 holds the checkbox. The names come in table order and after
    // filtering, so an index in this list is also a row number.
    static QStringList names(CategoryScreen* screen) { return columnTexts(screen->model(), 1); }
};

TEST_F(CategoryScreenTest, ListsTheCategoriesWithTheirDatesAndBadges)
{
    signIn();
    const qint64 drinks = storeCategory(categoryNamed(QStringLiteral("Drinks"), true, QDate(2025, 3, 5)));
    // Marks only Drinks as synced, directly in the store. The test stays offline, so Bakery keeps
    // its pending state and the Sync column shows both badges.
    await(LocalCategoryService::instance().updateSyncStatus(drinks));
    storeCategory(categoryNamed(QStringLiteral("Bakery"), false, QDate(2025, 11, 20)));
    CategoryScreen* screen = openScreen();

    EXPECT_EQ(find<QLabel>("pageTitle")->text(), "Category");
    EXPECT_EQ(find<QLabel>("pageSubtitle")->text(), "Manage your categories");
    EXPECT_EQ(headers(screen->model()),
              QStringList({QString(QChar(0x2610)), "Category", "Created On", "Status", "Sync", "Action"}));
    // Fixes the row order for the column checks that follow: Bakery is row 0 and Drinks row 1, the
    // reverse of how they were stored.
    EXPECT_EQ(names(screen), QStringList({"Bakery", "Drinks"}));
    EXPECT_EQ(columnTexts(screen->model(), 2), QStringList({"20 Nov 2025", "5 Mar 2025"}));
    EXPECT_EQ(columnTexts(screen->model(), 3), QStringList({"Inactive", "Active"}));
    EXPECT_EQ(columnTexts(screen->model(), 4), QStringList({"Pending", "Synced"}));
    EXPECT_EQ(screen->scaffold()->state(), ListScaffold::State::table);
    ChoiceMenu* status = find<ChoiceMenu>("statusFilter");
    ASSERT_NE(status, nullptr);
    // The unfiltered choice is "All" among the values, while the closed menu reads "Status".
    EXPECT_EQ(status->values(), QStringList({"All", "Active", "Inactive"}));
    EXPECT_EQ(status->currentText(), "Status");

    choose(status, "Inactive");
    EXPECT_EQ(names(screen), QStringList({"Bakery"}));
    // Lifts the status filter before the search. Drinks is active, so with Inactive still chosen
    // the next check would find no row.
    choose(status, "Status");
    // Matches inside the name and without regard to case: "RIN" is found in "Drinks" but not in
    // "Bakery".
    retype(screen->scaffold()->searchField(), "RIN");
    EXPECT_EQ(names(screen), QStringList({"Drinks"}));
    // The text stays in the holder, and the field shows it at the next visit.
    CategoryScreen* again = openScreen();
    EXPECT_EQ(again->scaffold()->searchField()->text(), "RIN");
    EXPECT_EQ(names(again), QStringList({"Drinks"}));
    retype(again->scaffold()->searchField(), "");
    EXPECT_EQ(names(again).size(), 2);
}

TEST_F(CategoryScreenTest, OpeningPushesThePendingCategoriesThenLoads)
{
    signIn();
    goOnline();
    // The reply is scripted and the app put online before the screen opens, because the push
    // starts with the opening and not with a button.
    fake.service().script("POST", kCategoriesPath, 200, R"({"id":41})");
    const qint64 id = storeCategory(categoryNamed(QStringLiteral("Drinks")));
    CategoryScreen* screen = openScreen();

    // openScreen() waits for the list to be loaded, not for the badge, so the badge gets a wait of
    // its own.
    ASSERT_TRUE(waitUntil([&] { return columnTexts(screen->model(), 4) == QStringList{"Synced"}; }));
    const std::optional<Category> row = await(LocalCategoryService::instance().getCategoryById(id));
    ASSERT_TRUE(row.has_value());
    // 41 is the id from the scripted reply. It must end up in the stored row, found here by its
    // local id.
    EXPECT_EQ(row->serverId, 41);
    EXPECT_EQ(row->isSynced, 1);
}

TEST_F(CategoryScreenTest, AddingRefusesBlanksKeepsTheDialogOnADuplicateAndStoresTheNameAsTyped)
{
    signIn();
    storeCategory(categoryNamed(QStringLiteral("Drinks")));
    CategoryScreen* screen = openScreen();

    click(screen->scaffold()->addButton());
    CategoryDialog* dialog = waitForDialog(screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>("titleLabel")->text(), "Add Category");
    EXPECT_EQ(dialog->confirmButton()->text(), "Add Category");
    EXPECT_EQ(dialog->nameField()->placeholderText(), "Enter category name");
    EXPECT_TRUE(dialog->statusSwitch()->isChecked());

    // Three spaces count as blank: the name is refused before anything is stored, so the count
    // stays at the one seeded category.
    retype(dialog->nameField(), "   ");
    click(dialog->confirmButton());
    settle();
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::error, "Category name is required"}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(storedCategories().size(), 1);

    // Without this the wait below would end at once on the toast of the blank name.
    forgetToasts();
    retype(dialog->nameField(), "Drinks");
    click(dialog->confirmButton());
    ASSERT_TRUE(waitUntil([&] { return lastToast().has_value(); }));
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::error, "Category already exists"}));
    EXPECT_TRUE(dialog->isVisible());
    // The button must be usable again after the refusal, since the next step saves from this same
    // dialog.
    EXPECT_TRUE(dialog->confirmButton()->isEnabled());

    forgetToasts();
    // Spaces around a real name are kept, unlike a name of spaces alone: the row is stored as "
    // Snacks " with both blanks, and the table shows it so.
    retype(dialog->nameField(), " Snacks ");
    click(dialog->statusSwitch());
    click(dialog->confirmButton());
    ASSERT_TRUE(waitUntil([&] { return !screen->dialog(); }));
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Category added successfully"}));
    const QList<Category> stored = storedCategories();
    ASSERT_EQ(stored.size(), 2);
    // Searches by the exact name, spaces included, so a trimmed name would not be found and the
    // assertion below would stop the test before the iterator is used.
    const auto snacks =
        std::find_if(stored.begin(), stored.end(), [](const Category& c) { return c.name == " Snacks "; });
    ASSERT_NE(snacks, stored.end());
    EXPECT_FALSE(snacks->status);
    EXPECT_EQ(snacks->isSynced, 0);
    // The creation time is compared exactly, which works because the app takes its time from the
    // fixture's clock.
    EXPECT_EQ(snacks->createdOn, clock.now());
    EXPECT_TRUE(names(screen).contains(" Snacks "));
}

TEST_F(CategoryScreenTest, EditingKeepsTheDateCancelStoresNothingAndTheNextAddStartsEmpty)
{
    signIn();
    const qint64 drinks = storeCategory(categoryNamed(QStringLiteral("Drinks")));
    storeCategory(categoryNamed(QStringLiteral("Bakery"), true, QDate(2025, 4, 1)));
    CategoryScreen* screen = openScreen();
    // Looked up by name instead of assuming a sort order. The number is used again for the second
    // edit, which holds because cancelling and closing leave the list as it was.
    const int drinksRow = int(names(screen).indexOf("Drinks"));
    ASSERT_GE(drinksRow, 0);

    // Cancel after a change stores nothing.
    clickAction(screen->scaffold(), screen->actions(), drinksRow, kActionColumn, "edit");
    CategoryDialog* dialog = waitForDialog(screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>("titleLabel")->text(), "Edit Category");
    EXPECT_EQ(dialog->confirmButton()->text(), "Update Category");
    EXPECT_EQ(dialog->nameField()->text(), "Drinks");
    retype(dialog->nameField(), "Juices");
    click(dialog->cancelButton());
    ASSERT_TRUE(waitUntil([&] { return !screen->dialog(); }));
    EXPECT_EQ(await(LocalCategoryService::instance().getCategoryById(drinks))->name, "Drinks");

    // The next add starts with an empty name and the switch on.
    click(screen->scaffold()->addButton());
    dialog = waitForDialog(screen);
    // Neither the stored "Drinks" nor the dropped "Juices" of the cancelled edit may show up here.
    EXPECT_EQ(dialog->nameField()->text(), "");
    EXPECT_TRUE(dialog->statusSwitch()->isChecked());
    // Leaves by the close icon, where the edit above left by Cancel, so both ways out are seen to
    // store nothing.
    click(dialog->closeButton());
    ASSERT_TRUE(waitUntil([&] { return !screen->dialog(); }));
    EXPECT_EQ(storedCategories().size(), 2);

    // Renaming onto another stored name keeps the dialog open.
    clickAction(screen->scaffold(), screen->actions(), drinksRow, kActionColumn, "edit");
    dialog = waitForDialog(screen);
    retype(dialog->nameField(), "Bakery");
    click(dialog->confirmButton());
    // Waits for this exact toast and not just for any, as the earlier ones were not cleared in
    // this test.
    ASSERT_TRUE(waitUntil([&] { return lastToast() == Toast{AppNotifType::error, "Category already exists"}; }));
    EXPECT_TRUE(dialog->isVisible());

    // Goes on in the dialog that stayed open after the refusal. The switch was on, so one click
    // makes the category inactive.
    retype(dialog->nameField(), "Juices");
    click(dialog->statusSwitch());
    click(dialog->confirmButton());
    ASSERT_TRUE(waitUntil([&] { return !screen->dialog(); }));
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Category updated successfully"}));
    const std::optional<Category> row = await(LocalCategoryService::instance().getCategoryById(drinks));
    EXPECT_EQ(row->name, "Juices");
    EXPECT_FALSE(row->status);
    // This is the date and time the category was seeded with. An update must carry it over and not
    // stamp the row with the current time.
    EXPECT_EQ(row->createdOn, QDateTime(QDate(2025, 3, 5), QTime(9, 30)));
}

TEST_F(CategoryScreenTest, DeletingAsksFirstAndCancelKeepsTheCategory)
{
    signIn();
    storeCategory(categoryNamed(QStringLiteral("Drinks")));
    CategoryScreen* screen = openScreen();

    clickAction(screen->scaffold(), screen->actions(), 0, kActionColumn, "delete");
    ConfirmDialog* question = waitForQuestion(screen);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->findChild<QLabel*>("titleLabel")->text(), "Delete Category");
    EXPECT_EQ(question->findChild<QLabel*>("textLabel")->text(), "Are you sure you want to delete this category?");
    click(question->cancelButton());
    // After Cancel there is no change to wait for, so the pending events are given time to run
    // before the row is checked as still there.
    settle();
    EXPECT_EQ(storedCategories().size(), 1);
    EXPECT_EQ(names(screen), QStringList{"Drinks"});

    clickAction(screen->scaffold(), screen->actions(), 0, kActionColumn, "delete");
    question = waitForQuestion(screen);
    click(question->confirmButton());
    // Waits for the store and the table together, since the row leaves the table only once the
    // holder has taken in the deletion. The toast has its own wait below because it may come
    // later.
    ASSERT_TRUE(waitUntil([&] { return storedCategories().isEmpty() && screen->model()->rowCount() == 0; }));
    EXPECT_TRUE(waitUntil([&] {
        return lastToast() == Toast{AppNotifType::success, "Category deleted successfully"};
    }));
    EXPECT_EQ(screen->scaffold()->state(), ListScaffold::State::empty);
    EXPECT_EQ(screen->scaffold()->emptyLabel()->text(), "No categories found");
}

TEST_F(CategoryScreenTest, TheButtonsFollowTheCategoryRights)
{
    struct Case
    {
        const char* name;
        bool owner;
        ModuleRights rights;
        bool addShown;
        QStringList keys;
    };
    // After the module name the flags stand for view, add, edit and delete. The add button follows
    // the second flag alone, while each row shows an icon per granted right, or a single dash when
    // it has neither edit nor delete.
    const QList<Case> cases = {
        {"owner", true, {}, true, {"edit", "delete"}},
        {"view only", false, {"category", true, false, false, false}, false, {"—"}},
        {"add", false, {"category", true, true, false, false}, true, {"—"}},
        {"edit", false, {"category", true, false, true, false}, false, {"edit"}},
        {"delete", false, {"category", true, false, false, true}, false, {"delete"}},
        {"every right", false, {"category", true, true, true, true}, true, {"edit", "delete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from no user and a fresh store. Otherwise the rights and the category
        // of the case before would still be there.
        await(app.context.users().logout());
        resetInstallation();
        storeCategory(categoryNamed(QStringLiteral("Drinks")));
        // The rights of the owner case are left empty and are not passed on: the owner has every
        // button without any rights being listed.
        c.owner ? signIn() : signIn(QStringLiteral("staff"), {c.rights});
        CategoryScreen* screen = openScreen();
        EXPECT_EQ(screen->scaffold()->addButton()->isVisible(), c.addShown);
        EXPECT_EQ(screen->actions()->keysOf(0), c.keys);
    }
}

TEST_F(CategoryScreenTest, ARightWithdrawnSinceTheDrawingIsRefusedWithAToast)
{
    const qint64 staff = signIn(QStringLiteral("staff"), {{"category", true, true, true, true}});
    const qint64 id = storeCategory(categoryNamed(QStringLiteral("Drinks")));
    CategoryScreen* screen = openScreen();
    // The rights change after the buttons were drawn, so the screen has to check them again at the
    // moment of the action.
    replaceRights(staff, {{"category", true, false, false, false}});

    // Each entry starts its action without a mouse: add by the button's own click(), which does
    // not need it to be visible, edit and delete by the screen's methods. The check is thus
    // reached even if the icons have already gone.
    const struct
    {
        const char* name;
        std::function<void()> act;
        QString refusal;
    } cases[] = {
        {"add", [&] { screen->scaffold()->addButton()->click(); }, "You don't have permission to add categories."},
        {"edit", [&] { screen->openDialog(storedCategories().first()); },
         "You don't have permission to edit categories."},
        {"delete", [&] { screen->deleteCategory(id); }, "You don't have permission to delete categories."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that a refusal left from the case before cannot pass for this
        // one.
        forgetToasts();
        c.act();
        settle();
        EXPECT_EQ(lastToast(), (Toast{AppNotifType::error, c.refusal}));
        EXPECT_EQ(screen->dialog(), nullptr);
        EXPECT_EQ(screen->findChild<ConfirmDialog*>(), nullptr);
    }
    EXPECT_EQ(storedCategories().size(), 1);
    // The row is drawn by the new rights in the end: view alone leaves the dash.
    EXPECT_EQ(screen->actions()->keysOf(0), QStringList{"—"});
}

TEST_F(CategoryScreenTest, SyncTellsWhatReachedTheService)
{
    signIn();
    storeCategory(categoryNamed(QStringLiteral("Drinks")));
    CategoryScreen* screen = openScreen();

    // The app starts offline, so the first press sends nothing and the badge stays Pending. That
    // leaves the same category for the second press to push.
    EXPECT_EQ(pressSync(screen->scaffold()), (Toast{AppNotifType::warning, "Offline: changes stay pending"}));
    EXPECT_EQ(columnTexts(screen->model(), 4), QStringList{"Pending"});

    goOnline();
    // Must be scripted before the press, because the press itself sends the category.
    fake.service().script("POST", kCategoriesPath, 200, R"({"id":9})");
    EXPECT_EQ(pressSync(screen->scaffold()), (Toast{AppNotifType::success, "Sync completed"}));
    EXPECT_EQ(columnTexts(screen->model(), 4), QStringList{"Synced"});
}

TEST_F(CategoryScreenTest, Screenshots)
{
    for (const QSize size : {kWideWindow, kSmallWindow}) {
        const QString suffix = size == kWideWindow ? QString() : QStringLiteral("_small");
        resetInstallation();
        signIn();
        CategoryScreen* screen = openScreen(size);
        EXPECT_EQ(screen->scaffold()->state(), ListScaffold::State::empty);
        saveScreenshot(screen, "category_screen_empty" + suffix);

        // The day gives both the date and the status: days 3 and 6 divide by three, so Dairy and
        // Personal Care are inactive and the other four active.
        int day = 1;
        for (const QString name : {"Drinks", "Bakery", "Dairy", "Frozen Food", "Household", "Personal Care"}) {
            storeCategory(categoryNamed(name, day % 3 != 0, QDate(2025, 3, day)));
            ++day;
        }
        // Opened again because the six categories went straight into the store, and the holder
        // picks them up as it loads.
        screen = openScreen(size);
        saveScreenshot(screen, "category_screen" + suffix);

        click(screen->scaffold()->addButton());
        CategoryDialog* dialog = waitForDialog(screen);
        retype(dialog->nameField(), "Snacks");
        saveScreenshot(dialog, "category_dialog" + suffix);
        click(dialog->cancelButton());
        // The dialog must be gone before the delete question is opened and photographed.
        ASSERT_TRUE(waitUntil([&] { return !screen->dialog(); }));

        shootQuestion(screen->scaffold(), screen->actions(), kActionColumn, "category_delete_dialog" + suffix);
    }
}

} // namespace
