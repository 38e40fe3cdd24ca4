/*
 * Runs the customers and suppliers screens through the same checks: rights, filter, empty states,
 * deletion, details, the add and edit dialog, and pictures. Records go straight into the local
 * services, the screens open through the real route table, and results are read back from the
 * services, the toasts or the widgets. The fixture's templates work for both screens because they
 * offer the same accessors, and both use PartyDialog. Records should be stored before a screen
 * opens; a later change behind its back needs an explicit reload. Several tests also save
 * screenshots.
 */
#include "core/services/local_customer_service.h"
#include "core/services/local_supplier_service.h"
#include "gui/dashboard_screen/customers/customers_screen.h"
#include "gui/dashboard_screen/suppliers/suppliers_screen.h"
#include "gui/shell/route_table.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/choice_menu.h"
#include "gui/widgets/image_picker_frame.h"
#include "gui/widgets/row_table_view.h"
#include "support/gui/screen_harness.h"
#include "support/gui/fake_file_picker.h"
#include "support/gui/screenshots.h"
#include "core/services/picture_store.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace screen_testing;

const QString kCustomers = QStringLiteral("/customersScreen");
const QString kSuppliers = QStringLiteral("/suppliersScreen");

// Works for any record type with these member names, here Customer and Supplier. The e-mail and
// postal code are left unset, and every record gets the same creation time, so tests that care
// about those set them afterwards.
template <typename Record> Record partyNamed(const QString& first, bool active = true)
{
    Record made;
    made.firstName = first;
    made.lastName = QStringLiteral("Khan");
    made.phone = QStringLiteral("0300-1234567");
    made.city = QStringLiteral("Lahore");
    made.country = QStringLiteral("Pakistan");
    made.status = active;
    made.createdOn = QDateTime(QDate(2026, 2, 1), QTime(10, 0));
    return made;
}

class PartyScreensTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the steps below use what it prepares. The network is
        // then reported as absent, and both local services are initialised before any test stores
        // a record.
        ScreenTest::SetUp();
        network.report({QStringLiteral("none")});
        await(LocalCustomerService::instance().init());
        await(LocalSupplierService::instance().init());
    }

    // Bypasses the provider that feeds the screen, so a record added while a screen is open does
    // not appear until the provider loads again.
    qint64 storeCustomer(const Customer& made) { return await(LocalCustomerService::instance().addCustomer(made)); }
    qint64 storeSupplier(const Supplier& made) { return await(LocalSupplierService::instance().addSupplier(made)); }

    // Opens `route` and waits for its opening loads to end.
    template <typename Screen> Screen* open(const QString& route, QSize size = kWideWindow)
    {
        // The cast gives null when the route was refused or led to another screen, and the
        // function then returns without waiting.
        auto* screen = dynamic_cast<Screen*>(openRoute(route, RouteTable::navigatorRoutes(app.context), size));
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return nullptr;
        // Rows and actions are read right after this call, so the opening loads must have ended
        // first.
        EXPECT_TRUE(waitUntil([&] { return screen->isOpened(); }));
        settle();
        return screen;
    }

    template <typename Screen> QStringList actionsOf(Screen* screen, int row) { return screen->actions()->keysOf(row); }

    template <typename Screen> QString cellText(Screen* screen, int row, int column)
    {
        return screen->model()->index(row, column).data().toString();
    }

    // Null when no such dialog is showing, so tests use it both to find the dialog and to wait for
    // it to close.
    static PartyDialog* openDialog() { return shownWindow<PartyDialog>(); }
};

} // namespace

TEST_F(PartyScreensTest, RightsDecideTheControlsOnBothScreens)
{
    struct Case
    {
        const char* who;
        bool add;
        bool edit;
        bool del;
        QStringList actions;
    };
    const Case cases[] = {
        {"view only", false, false, false, {"view"}},
        {"add and edit", true, true, false, {"view", "edit"}},
        {"owner", true, true, true, {"view", "edit", "delete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        // Clears the users and records of the previous case, so row 0 is the one party stored
        // below. The network state is reported again after the reset.
        resetInstallation();
        network.report({QStringLiteral("none")});
        storeCustomer(partyNamed<Customer>("Ali"));
        storeSupplier(partyNamed<Supplier>("Acme"));
        // The owner signs in without a rights list and still gets every control. The staff cases
        // spell out view, add, edit and delete for each module, with view granted throughout.
        if (QString::fromUtf8(c.who) == QStringLiteral("owner"))
            signIn();
        else
            signIn(QStringLiteral("staff"), {{QStringLiteral("customers"), true, c.add, c.edit, c.del},
                                             {QStringLiteral("suppliers"), true, c.add, c.edit, c.del}});
        auto* customers = open<CustomersScreen>(kCustomers);
        ASSERT_NE(customers, nullptr);
        EXPECT_EQ(customers->scaffold()->addButton()->isVisible(), c.add);
        // Synchronising is not tied to the add, edit or delete right, so the button shows in all
        // three cases.
        EXPECT_TRUE(customers->scaffold()->syncButton()->isVisible());
        EXPECT_EQ(actionsOf(customers, 0), c.actions);
        auto* suppliers = open<SuppliersScreen>(kSuppliers);
        ASSERT_NE(suppliers, nullptr);
        EXPECT_EQ(suppliers->scaffold()->addButton()->isVisible(), c.add);
        EXPECT_EQ(actionsOf(suppliers, 0), c.actions);
        // Ends the session before the next round resets the installation and signs in someone
        // else.
        await(app.context.users().logout());
    }
}

TEST_F(PartyScreensTest, RefusalsAreWarningsForCustomersAndErrorsForSuppliers)
{
    storeCustomer(partyNamed<Customer>("Ali"));
    storeSupplier(partyNamed<Supplier>("Acme"));
    signIn(QStringLiteral("staff"), {{QStringLiteral("customers"), true, false, false, false},
                                     {QStringLiteral("suppliers"), true, false, false, false}});
    auto* customers = open<CustomersScreen>(kCustomers);
    // The icons are not drawn; the actions still ask the right themselves.
    customers->act(QStringLiteral("edit"), 0);
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::warning, "You don't have permission to edit customers."}));
    customers->act(QStringLiteral("delete"), 0);
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::warning, "You don't have permission to delete customers."}));
    // A refused edit must stop before the dialog is built, not merely prevent saving.
    EXPECT_EQ(openDialog(), nullptr);

    auto* suppliers = open<SuppliersScreen>(kSuppliers);
    suppliers->act(QStringLiteral("edit"), 0);
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::error, "You don't have permission to edit suppliers."}));
    suppliers->act(QStringLiteral("delete"), 0);
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::error, "You don't have permission to delete suppliers."}));
    // The refused delete left the record in the store, so the toast was not just a message on top
    // of a deletion.
    EXPECT_EQ(await(LocalSupplierService::instance().getAllSuppliers()).size(), 1);
}

TEST_F(PartyScreensTest, TheStatusFilterNarrowsTheTableWhileTheFooterCountsEveryCustomer)
{
    // Numbers 0 to 24 are active and 25 to 29 inactive, which gives the 5 rows expected under the
    // Inactive filter.
    for (int i = 0; i < 30; ++i)
        storeCustomer(partyNamed<Customer>(QStringLiteral("Customer %1").arg(i), i < 25));
    signIn();
    auto* screen = open<CustomersScreen>(kCustomers);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->model()->rowCount(), 30);
    // Column 1 shows the id behind a CU prefix, so id 7 reads CU7. Taking the id from the
    // provider's first filtered customer also checks that the table follows the provider's order.
    EXPECT_EQ(cellText(screen, 0, 1),
              QStringLiteral("CU%1").arg(app.context.customers().filteredCustomers().first().id.value_or(0)));
    auto* status = screen->scaffold()->filters().first();
    // A pick from the open list.
    const int inactive = status->findText(QStringLiteral("Inactive"));
    status->setCurrentIndex(inactive);
    // Changing the index in code does not emit activated, which Qt reserves for a choice by the
    // user, so the test sends it itself to act as a pick.
    Q_EMIT status->activated(inactive);
    settle();
    EXPECT_EQ(screen->model()->rowCount(), 5);
    // The footer keeps counting all 30 while the table is down to 5 rows.
    EXPECT_EQ(screen->scaffold()->totalLabel()->text(), "Total Customers: 30");
    saveScreenshot(screen, QStringLiteral("customers_screen"));

    // A search that matches nothing shows the empty state.
    retype(screen->scaffold()->searchField(), QStringLiteral("nobody"));
    settle();
    EXPECT_EQ(screen->scaffold()->state(), ListScaffold::State::empty);
    EXPECT_EQ(screen->scaffold()->emptyLabel()->text(), "No customers found\nAdd a new customer to get started");
    // The search and the status live in the application's provider rather than in the screen, so
    // they are put back to their neutral values here.
    app.context.customers().setSearchQuery({});
    app.context.customers().setSelectedStatus(QStringLiteral("All"));
}

TEST_F(PartyScreensTest, EmptyRegistersShowTheirEmptyStates)
{
    signIn();
    auto* customers = open<CustomersScreen>(kCustomers);
    EXPECT_EQ(customers->scaffold()->state(), ListScaffold::State::empty);
    auto* suppliers = open<SuppliersScreen>(kSuppliers);
    EXPECT_EQ(suppliers->scaffold()->state(), ListScaffold::State::empty);
    // The supplier text is a single line, unlike the customers' one, which adds a hint about
    // creating a record.
    EXPECT_EQ(suppliers->scaffold()->emptyLabel()->text(), "No suppliers found");
    EXPECT_EQ(suppliers->scaffold()->totalLabel()->text(), "Total Suppliers: 0");
    saveScreenshot(suppliers, QStringLiteral("suppliers_screen_empty_800x600"));
}

TEST_F(PartyScreensTest, CancelDeletesNothingAndDeleteRemovesTheRow)
{
    storeSupplier(partyNamed<Supplier>("Acme"));
    signIn();
    auto* screen = open<SuppliersScreen>(kSuppliers);
    screen->act(QStringLiteral("delete"), 0);
    auto* confirm = shownWindow<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    click(confirm->cancelButton());
    settle();
    EXPECT_EQ(await(LocalSupplierService::instance().getAllSuppliers()).size(), 1);
    // Cancelling is silent. It also matters for the second half: with no toast so far, the wait
    // below can end only on the one from the deletion.
    EXPECT_EQ(lastToast(), std::nullopt);

    screen->act(QStringLiteral("delete"), 0);
    // The second request opens a dialog of its own, so the pointer is fetched again and the
    // cancelled one is not reused.
    confirm = shownWindow<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    click(confirm->confirmButton());
    EXPECT_TRUE(waitUntil([&] { return lastToast().has_value(); }));
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Supplier deleted successfully"}));
    EXPECT_TRUE(await(LocalSupplierService::instance().getAllSuppliers()).isEmpty());
    settle();
    EXPECT_EQ(screen->scaffold()->state(), ListScaffold::State::empty);
}

TEST_F(PartyScreensTest, TheDetailsShowEveryLine)
{
    // Adds the two fields that partyNamed leaves out, so that each line checked below has a value
    // to show.
    Customer ali = partyNamed<Customer>("Ali");
    ali.email = QStringLiteral("ali@shop.pk");
    ali.postalCode = QStringLiteral("54000");
    storeCustomer(ali);
    signIn();
    auto* screen = open<CustomersScreen>(kCustomers);
    screen->act(QStringLiteral("view"), 0);
    auto* details = shownWindow<DetailsDialog>();
    ASSERT_NE(details, nullptr);
    // The colon belongs to the key: lines are looked up by their caption as drawn.
    EXPECT_EQ(details->valueOf("Email:"), "ali@shop.pk");
    EXPECT_EQ(details->valueOf("Phone:"), "0300-1234567");
    EXPECT_EQ(details->valueOf("City:"), "Lahore");
    EXPECT_EQ(details->valueOf("Country:"), "Pakistan");
    EXPECT_EQ(details->valueOf("Postal Code:"), "54000");
    saveScreenshot(details, QStringLiteral("customer_details"));
    click(details->closeButton());
}

TEST_F(PartyScreensTest, TheDialogsCheckTrimAndSave)
{
    signIn();
    auto* customers = open<CustomersScreen>(kCustomers);
    click(customers->scaffold()->addButton());
    PartyDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Spaces alone count as empty. The dialog stays open after the refusal, so the same one is
    // filled in again below.
    retype(dialog->input("firstName"), "   ");
    click(dialog->saveButton());
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::error, "First name is required"}));
    // The outer spaces are deliberate: the check above ignores them, yet the stored customer must
    // keep them. No last name is typed, because customers do not need one.
    retype(dialog->input("firstName"), " Ali ");
    retype(dialog->input("phone"), "0300");
    saveScreenshot(dialog, QStringLiteral("add_customer_dialog"));
    click(dialog->saveButton());
    // The dialog disappearing is the sign that the save has finished; reading the store earlier
    // could find it empty.
    EXPECT_TRUE(waitUntil([&] { return openDialog() == nullptr; }));
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Customer added successfully!"}));
    const QList<Customer> stored = await(LocalCustomerService::instance().getAllCustomers());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().firstName, " Ali ") << "customer names are stored as typed";
    EXPECT_TRUE(stored.first().status);

    auto* suppliers = open<SuppliersScreen>(kSuppliers);
    click(suppliers->scaffold()->addButton());
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // A first name is enough for a customer but not for a supplier, so this first save is refused
    // until the last name is given as well.
    retype(dialog->input("firstName"), " Acme ");
    click(dialog->saveButton());
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::error, "First name and last name are required"}));
    retype(dialog->input("lastName"), " Traders ");
    retype(dialog->input("email"), "sales@acme.pk");
    click(dialog->saveButton());
    EXPECT_TRUE(waitUntil([&] { return openDialog() == nullptr; }));
    const Supplier acme = await(LocalSupplierService::instance().getAllSuppliers()).first();
    // Typed as " Acme " and " Traders ", the name comes out with a single space between its parts
    // and none around them, in contrast to the customer above.
    EXPECT_EQ(acme.fullName(), "Acme Traders");

    // An edit that takes another supplier's e-mail is refused.
    storeSupplier([] {
        Supplier other = partyNamed<Supplier>("Other");
        other.email = QStringLiteral("other@x.pk");
        other.createdOn = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
        return other;
    }());
    // The second supplier went directly into the store, so the provider has to load again before
    // the table can show it.
    await(app.context.suppliers().loadSuppliers());
    settle();
    // There are exactly two suppliers now, so when Acme is not the first it must be row 1. This
    // keeps the test independent of the sort order.
    const int acmeRow = app.context.suppliers().filteredSuppliers().first().firstName == "Acme" ? 0 : 1;
    suppliers->act(QStringLiteral("edit"), acmeRow);
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Confirms that the dialog was opened on Acme and filled from the stored record before the
    // clash is provoked.
    EXPECT_EQ(dialog->input("email")->text(), "sales@acme.pk");
    // Earlier toasts would satisfy the wait below at once, so they are cleared before the save.
    forgetToasts();
    retype(dialog->input("email"), "other@x.pk");
    click(dialog->saveButton());
    EXPECT_TRUE(waitUntil([&] { return lastToast().has_value(); }));
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::error, "Email already registered"}));
    saveScreenshot(dialog, QStringLiteral("edit_supplier_dialog"));
    // A refused save leaves the dialog open, so the test closes it itself.
    dialog->reject();
}

TEST_F(PartyScreensTest, ScreenshotsAtBothSizes)
{
    // Customer 2 is the inactive one, so the pictures show both states.
    for (int i = 0; i < 6; ++i)
        storeCustomer(partyNamed<Customer>(QStringLiteral("Customer %1").arg(i), i != 2));
    for (int i = 0; i < 4; ++i)
        storeSupplier(partyNamed<Supplier>(QStringLiteral("Supplier %1").arg(i)));
    signIn();
    saveScreenshot(open<CustomersScreen>(kCustomers), QStringLiteral("customers_screen_1440"));
    // Opening the route again with the small size builds the layout for that window instead of
    // resizing the screen already shown.
    saveScreenshot(open<CustomersScreen>(kCustomers, kSmallWindow), QStringLiteral("customers_screen_800"));
    saveScreenshot(open<SuppliersScreen>(kSuppliers), QStringLiteral("suppliers_screen_1440"));
    saveScreenshot(open<SuppliersScreen>(kSuppliers, kSmallWindow), QStringLiteral("suppliers_screen_800"));
}

TEST_F(PartyScreensTest, AStoredCountryOutsideTheListShowsTheHintAndIsKept)
{
    Customer far = partyNamed<Customer>("Ali");
    // Stands for a country the menu does not offer, such as one stored by other means than this
    // dialog.
    far.country = QStringLiteral("Narnia");
    storeCustomer(far);
    signIn();
    auto* screen = open<CustomersScreen>(kCustomers);
    screen->act(QStringLiteral("edit"), 0);
    PartyDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // An index of -1 means that nothing is selected, which is when the menu shows its placeholder.
    EXPECT_EQ(dialog->countryMenu()->currentIndex(), -1);
    EXPECT_EQ(dialog->countryMenu()->placeholderText(), "Select Country");
    // Another field is edited so that the record is really written; the untouched, unmatched
    // country must come through that save instead of being blanked.
    retype(dialog->input("city"), "Multan");
    click(dialog->saveButton());
    EXPECT_TRUE(waitUntil([&] { return openDialog() == nullptr; }));
    const Customer saved = await(LocalCustomerService::instance().getAllCustomers()).first();
    EXPECT_EQ(saved.country, "Narnia");
    EXPECT_EQ(saved.city, "Multan");
}

TEST_F(PartyScreensTest, APickedPictureIsKeptAsTheApplicationsOwnCopy)
{
    QTemporaryDir elsewhere;
    const QString picked = elsewhere.filePath(QStringLiteral("face.png"));
    // A real image is written to disk, in a folder that is removed when the test ends, so that the
    // application has something to copy.
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picked));
    FakeFilePicker picker;
    // The answer is set before the choose button is clicked, so the click gets this path without
    // opening a system dialog.
    picker.answers = {picked};

    signIn();
    auto* screen = open<CustomersScreen>(kCustomers);
    click(screen->scaffold()->addButton());
    PartyDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    click(dialog->picture()->chooseButton());
    // The path stays empty until the copy has been made, so it is waited for before being
    // examined.
    ASSERT_TRUE(waitUntil([&] { return !dialog->picture()->path().isEmpty(); }));
    EXPECT_TRUE(dialog->picture()->path().startsWith(PictureStore::picturesDir())) << "not the picked file's own path";
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Image added"}));
    // Remembered now, because the dialog is gone once the save has finished.
    const QString copy = dialog->picture()->path();
    retype(dialog->input("firstName"), "Ali");
    click(dialog->saveButton());
    EXPECT_TRUE(waitUntil([&] { return openDialog() == nullptr; }));
    const Customer saved = await(LocalCustomerService::instance().getAllCustomers()).first();
    // Saving stores the path of the copy already made, without producing another one or going back
    // to the picked file.
    EXPECT_EQ(saved.imagePath, copy);
}
