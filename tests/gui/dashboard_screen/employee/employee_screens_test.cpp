// The employees screen, the add-employee screen and the edit-employee dialog, driven offscreen over
// a real database: figures, cards and their menu by rights, details, the add checks, an edit
// without e-mail and the refused routes; and the kit's card grid and date field.
#include "core/providers/employee_provider.h"
#include "core/services/local_employee_service.h"
#include "gui/dashboard_screen/employee/add_employee_screen.h"
#include "gui/dashboard_screen/employee/edit_employee_dialog.h"
#include "gui/dashboard_screen/employee/employee_form.h"
#include "gui/dashboard_screen/employee/employees_screen.h"
#include "gui/shell/route_table.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/card_grid.h"
#include "gui/widgets/choice_menu.h"
#include "gui/widgets/date_field.h"
#include "gui/widgets/details_dialog.h"
#include "support/gui/screen_harness.h"
#include "support/gui/screenshots.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace screen_testing;

// Sets neither e-mail, gender nor birth date, so tests can check how an unset field is shown and
// stored. The joining date lies ten days before kStart.
Employee worker(const QString& firstName, const QString& code, const QString& designation, bool active = true)
{
    Employee e;
    e.firstName = firstName;
    e.lastName = QStringLiteral("Khan");
    e.contactNumber = QStringLiteral("0300-1234567");
    e.empCode = code;
    e.designation = designation;
    e.department = QStringLiteral("Sales");
    e.status = active;
    e.joiningDate = kStart.toLocalTime().addDays(-10);
    e.createdOn = kStart;
    return e;
}

// Runs each test with the employee service set up for it. Tests sign in first, then seed, then
// open a screen, because the screens decide what they offer from the signed-in user's rights.
class EmployeeScreensTest : public ScreenTest
{
protected:
    // Reports the network as down before the service starts, so these tests work on the local
    // database alone.
    void SetUp() override
    {
        ScreenTest::SetUp();
        network.report({"none"});
        await(LocalEmployeeService::instance().init());
    }

    // Stores two active cashiers and one inactive manager, in this order. The figures and the
    // filter test depend on exactly this mix.
    void seedEmployees()
    {
        for (const Employee& e : {worker("Ali", "E-1", "Cashier"), worker("Sara", "E-2", "Manager", false),
                                  worker("Omar", "E-3", "Cashier")})
            await(LocalEmployeeService::instance().addEmployee(e));
    }

    // A short table with just the two employee screens, built straight from their constructors. No
    // access check of the application's route table runs here, which leaves the screens' own
    // checks to be tested.
    QList<Navigator::Route> routes()
    {
        return {{QStringLiteral("/employeesScreen"), [this] { return new EmployeesScreen(app.context); }},
                {QStringLiteral("/addEmployeeScreen"), [this] { return new AddEmployeeScreen(app.context); }}};
    }

    // Needs at least one stored employee: the first wait ends only when the total rises above
    // zero, so an empty table would fail it. The second wait covers a load that is still running
    // after the total has arrived.
    EmployeesScreen* openList(QSize size = kWideWindow)
    {
        openRoute(QStringLiteral("/employeesScreen"), routes(), size);
        auto* screen = qobject_cast<EmployeesScreen*>(currentScreen());
        EXPECT_TRUE(waitUntil([&] { return app.context.employees().totalEmployees() > 0; }));
        EXPECT_TRUE(waitUntil([&] { return !app.context.employees().isLoading(); }));
        settle();
        return screen;
    }
};

TEST_F(EmployeeScreensTest, FiguresCardsAndTheMenuFollowTheRights)
{
    signIn();
    seedEmployees();
    EmployeesScreen* screen = openList();
    EXPECT_EQ(screen->figure("Total Employee"), "3");
    EXPECT_EQ(screen->figure("Active"), "2");
    EXPECT_EQ(screen->figure("Inactive"), "1");
    // All three workers joined ten days before kStart, the inactive one included, so the inactive
    // state does not take anyone out of this figure.
    EXPECT_EQ(screen->figure("New Joiners"), "3");
    EXPECT_EQ(screen->grid()->model()->rowCount(), 3);
    EXPECT_TRUE(screen->addButton()->isVisible());
    EXPECT_EQ(screen->menuKeys(), QStringList({"view", "edit", "delete"}));
    saveScreenshot(currentScreen(), "employees_screen_1440");

    // Four cards to a row.
    const QRect first = screen->grid()->visualRect(screen->grid()->model()->index(0, 0));
    // The model's row is the card's position in the list, not its line on the screen. Cards share
    // a line when their tops are equal.
    const QRect third = screen->grid()->visualRect(screen->grid()->model()->index(2, 0));
    EXPECT_EQ(first.top(), third.top());

    // The designation filter, then the details of the first card.
    choose(screen->designationMenu(), "Manager");
    // Sara is the only manager, so she is now row 0 of the filtered model. The view below must
    // therefore open E-2, which shows that rows are counted after filtering.
    EXPECT_EQ(screen->grid()->model()->rowCount(), 1);
    screen->runMenu("view", 0);
    DetailsDialog* details = nullptr;
    // The dialog may not exist yet when runMenu returns, so the wait looks for it again and again
    // and keeps the pointer it finds.
    ASSERT_TRUE(waitUntil([&] { return (details = find<DetailsDialog>()) != nullptr; }));
    EXPECT_EQ(details->valueOf("Employee ID"), "E-2");
    EXPECT_EQ(details->valueOf("Gender"), "N/A");
    saveScreenshot(details, "employee_details");
    click(details->closeButton());
    ASSERT_TRUE(waitUntil([&] { return find<DetailsDialog>() == nullptr; }));
}

TEST_F(EmployeeScreensTest, WithTheViewRightOnlyNoAddAndAViewOnlyMenu)
{
    // Only the first flag is set, and it is the one that lets the list open and leaves "view" in
    // the menu.
    signIn("staff", {{"employees", true, false, false, false}});
    seedEmployees();
    EmployeesScreen* screen = openList(kSmallWindow);
    EXPECT_FALSE(screen->addButton()->isVisible());
    EXPECT_EQ(screen->menuKeys(), QStringList({"view"}));
    saveScreenshot(currentScreen(), "employees_screen_800");
    forgetToasts();
    // Calls the action directly, although the menu does not offer it. The screen has to check the
    // right again when the action runs, not just hide the entry.
    screen->runMenu("delete", 0);
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::warning, "You don't have permission to delete employees."}));

    // The add screen refuses without the add right and goes back.
    forgetToasts();
    // The push itself succeeds, since routes() has no check. The add screen then refuses by
    // itself, and the wait sees the list come back to the top.
    ASSERT_TRUE(navigator()->pushNamed("/addEmployeeScreen"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EmployeesScreen*>(currentScreen()) != nullptr; }));
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::error, "You don't have permission to add employees."}));
}

// Starts on the add screen with an empty table, so openList() is of no use here and the single row
// at the end must be the one added.
TEST_F(EmployeeScreensTest, AddingKeepsAnEmptyBirthDateAndReturnsToTheList)
{
    signIn();
    openRoute(QStringLiteral("/addEmployeeScreen"), routes());
    auto* screen = qobject_cast<AddEmployeeScreen*>(currentScreen());
    ASSERT_NE(screen, nullptr);
    EmployeeForm* form = screen->form();
    EXPECT_FALSE(form->dateOfBirth()->date().has_value());
    EXPECT_EQ(form->joiningDate()->date(), kStart.toLocalTime().date());
    // This screen writes dates with dashes, while the edit dialog uses slashes. The joining date
    // starts at the day of kStart and is never typed in this test.
    EXPECT_EQ(form->joiningDate()->text(), kStart.toLocalTime().date().toString("dd-MM-yyyy"));

    forgetToasts();
    // Two spaces must count as no name. The refusal has to leave the screen open, because the next
    // steps type into the same form.
    retype(form->text("firstName"), "  ");
    click(screen->addButton());
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::error, "First name, last name and employee code are required"}));

    retype(form->text("firstName"), "Hina");
    retype(form->text("lastName"), "Aziz");
    retype(form->text("empCode"), "E-9");
    saveScreenshot(currentScreen(), "add_employee_screen_1440");
    forgetToasts();
    click(screen->addButton());
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EmployeesScreen*>(currentScreen()) != nullptr; }));
    // Takes the first toast since forgetToasts(), so a later one from the list that opens would
    // not disturb the check.
    EXPECT_EQ(toasts().first(), (Toast{AppNotifType::success, "Employee added successfully!"}));
    const QList<QVariantMap> rows = rawRows("employees");
    // An assertion, because first() must not be called on an empty list.
    ASSERT_EQ(rows.size(), 1);
    // Reads the raw row to see that untouched fields are stored as NULL and not as empty text or a
    // made-up date.
    EXPECT_TRUE(rows.first().value("dateOfBirth").isNull());
    EXPECT_TRUE(rows.first().value("email").isNull());
    EXPECT_FALSE(rows.first().value("joiningDate").isNull());
}

TEST_F(EmployeeScreensTest, AnEditWithoutEmailIsSavedAndABlankEmailClearsIt)
{
    signIn();
    Employee withMail = worker("Ali", "E-1", "Cashier");
    // The address is set at the start, so a NULL at the end can only come from the edit.
    withMail.email = QStringLiteral("ali@shop.pk");
    await(LocalEmployeeService::instance().addEmployee(withMail));
    EmployeesScreen* screen = openList();
    screen->runMenu("edit", 0);
    EditEmployeeDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = find<EditEmployeeDialog>()) != nullptr; }));
    EXPECT_EQ(dialog->form()->text("email")->text(), "ali@shop.pk");
    EXPECT_EQ(dialog->form()->joiningDate()->format(), "dd/MM/yyyy");
    retype(dialog->form()->text("email"), "");
    retype(dialog->form()->text("lastName"), "Raza");
    saveScreenshot(dialog, "edit_employee_dialog");
    forgetToasts();
    click(dialog->saveButton());
    // The dialog closes after the save, so the row is read only once it has gone.
    ASSERT_TRUE(waitUntil([&] { return find<EditEmployeeDialog>() == nullptr; }));
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Employee updated successfully"}));
    const QVariantMap row = rawRows("employees").first();
    EXPECT_TRUE(row.value("email").isNull());
    EXPECT_EQ(row.value("lastName"), "Raza");
}

TEST_F(EmployeeScreensTest, EachEmployeesRouteIsRefusedWithoutTheViewRight)
{
    // The user holds every right on another module, so the refusal comes from having none for
    // employees and not from being without rights altogether.
    signIn("staff", {{"products", true, true, true, true}});
    // Uses the application's own routes instead of routes(), because the module check under test
    // belongs to them. Its message also differs from the one the add screen gives.
    openRoute(QStringLiteral("/dashboard-screen"), RouteTable::navigatorRoutes(app.context)
                                                       << placeholderRoute(QStringLiteral("/dashboard-screen")));
    for (const QString& route : {QStringLiteral("/employeesScreen"), QStringLiteral("/addEmployeeScreen")}) {
        SCOPED_TRACE(route.toStdString());
        forgetToasts();
        // The result of the push is left alone; the current screen and the toast tell whether the
        // route was refused.
        navigator()->pushNamed(route);
        settle();
        EXPECT_EQ(qobject_cast<EmployeesScreen*>(currentScreen()), nullptr);
        EXPECT_EQ(qobject_cast<AddEmployeeScreen*>(currentScreen()), nullptr);
        EXPECT_EQ(lastToast(), (Toast{AppNotifType::warning, "You don't have permission to access this module."}));
    }
}

TEST(CardGridTest, AClickOnACardsMenuButtonAsksForItsMenu)
{
    QList<GridCard> cards;
    for (int i = 0; i < 6; ++i)
        cards.append({QStringLiteral("Card %1").arg(i)});
    // The grid asks these two functions for the count and the cards. They hold `cards` by
    // reference, so the list is declared first and outlives the grid.
    CardGrid grid([&] { return int(cards.size()); }, [&](int row) { return cards.at(row); });
    grid.resize(1200, 400);
    grid.show();
    grid.reload();
    // Lets the layout run after the resize and reload, so the rectangles read below are the final
    // ones.
    QCoreApplication::processEvents();
    const QRect fourth = grid.visualRect(grid.model()->index(3, 0));
    const QRect fifth = grid.visualRect(grid.model()->index(4, 0));
    EXPECT_EQ(grid.visualRect(grid.model()->index(0, 0)).top(), fourth.top());
    // At 1200 pixels, cards 0 to 3 fill the first line, and card 4 starts the second.
    EXPECT_GT(fifth.top(), fourth.top()) << "four cards to a row";
    QSignalSpy asked(&grid, &CardGrid::menuRequested);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.menuRect(4).center());
    // The middle of the card lies outside its menu button. One signal after two clicks shows that
    // this click asks for nothing.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, fifth.center());
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.first().first().toInt(), 4);
}

TEST(DateFieldTest, OnlyTheCalendarWritesTheDateInItsFormatWithinItsRange)
{
    DateField field(QStringLiteral("dd/MM/yyyy"), QDate(2020, 1, 1), QDate(2020, 12, 31));
    EXPECT_TRUE(field.isReadOnly());
    EXPECT_FALSE(field.date().has_value());
    // The calendar is fetched only after it has been opened.
    field.openCalendar();
    ASSERT_NE(field.calendar(), nullptr);
    EXPECT_EQ(field.calendar()->maximumDate(), QDate(2020, 12, 31));
    // Emits the calendar's own signal in place of a mouse click on a day. 5 March gives
    // 05/03/2020, which also shows that the day comes before the month.
    Q_EMIT field.calendar()->clicked(QDate(2020, 3, 5));
    EXPECT_EQ(field.date(), QDate(2020, 3, 5));
    EXPECT_EQ(field.text(), "05/03/2020");
    // An empty value must clear the text too, not leave the old date standing.
    field.setDate(std::nullopt);
    EXPECT_TRUE(field.text().isEmpty());
}

} // namespace
