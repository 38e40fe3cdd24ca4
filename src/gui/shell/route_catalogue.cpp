/*
 * Holds the table that ties each route name to its texts, its permission module and a function
 * that creates its screen. The table is built once, on first use, and then only read: a lookup by
 * route hands out a pointer into it, and a separate function turns an entry into the access check
 * to run before its screen opens. Entries store functions rather than widgets, so listing or
 * searching the catalogue creates no screen. The application context is not stored in the table
 * but supplied by the caller, both when a screen is built and when a check is made.
 */
#include "gui/shell/route_catalogue.h"

#include "gui/auth_screens/forgot_password_screen.h"
#include "gui/auth_screens/login_screen.h"
#include "gui/auth_screens/otp_verification_screen.h"
#include "gui/auth_screens/remote_register_screen.h"
#include "gui/auth_screens/reset_password_screen.h"
#include "gui/dashboard_screen/cash_register/cash_register_screen.h"
#include "gui/dashboard_screen/customers/customers_screen.h"
#include "gui/dashboard_screen/employee/add_employee_screen.h"
#include "gui/dashboard_screen/employee/employees_screen.h"
#include "gui/dashboard_screen/home/dashboard_screen.h"
#include "gui/dashboard_screen/products/category_screen.h"
#include "gui/dashboard_screen/products/create_product_screen.h"
#include "gui/dashboard_screen/products/low_stocks_screen.h"
#include "gui/dashboard_screen/products/print_barcode_screen.h"
#include "gui/dashboard_screen/products/products_screen.h"
#include "gui/dashboard_screen/purchase/purchase_list_screen.h"
#include "gui/dashboard_screen/reports/report_builder_screen.h"
#include "gui/dashboard_screen/reports/reports_hub_screen.h"
#include "gui/dashboard_screen/reports/report_screen.h"
#include "gui/dashboard_screen/reports/report_screens.h"
#include "gui/dashboard_screen/orders/order_history_screen.h"
#include "gui/dashboard_screen/orders/receipt_actions.h"
#include "gui/dashboard_screen/sales/sales_dashboard_screen.h"
#include "gui/dashboard_screen/mobile_load/mobile_load_screen.h"
#include "gui/dashboard_screen/settings/settings_screen.h"
#include "gui/dashboard_screen/suppliers/suppliers_screen.h"
#include "gui/dashboard_screen/users/add_user_screen.h"
#include "gui/dashboard_screen/users/user_screen.h"
#include "gui/pos/pos_screen.h"
#include "core/models/permission_modules.h"
#include "core/providers/app_context.h"
#include "gui/shell/module_access.h"
#include "gui/shell/route_names.h"

#include <algorithm>

namespace {

using Screen = RouteCatalogue::Screen;

// A catalogue screen: its view right is asked each time it opens.
Screen checked(Screen screen)
{
    // The entry arrives by value, so the flag is set on this function's own copy, which then goes
    // into the list. Entries in the table can thus leave the flag out of their braces, and those
    // not wrapped in this call keep its default.
    screen.checkedOnOpen = true;
    return screen;
}

// Route names and module names share words, so only the modules are imported unqualified and
// routes are reached through the alias. In the Category entry, for instance, the qualified name is
// the route and the bare one is the permission module. Mixing them up may still compile, but would
// then search for a route, or test a permission, under the wrong name. A module may serve several
// routes: Mobile Load is governed by the cash register module, and Sales History by the same
// module as Sales.
QList<Screen> makeScreens()
{
    using namespace permissionModules;
    namespace r = routeNames;
    // The conversion copies the characters into a string of its own, reading them as UTF-8 up to
    // the terminating zero.
    const auto text = [](const char* value) { return QString::fromUtf8(value); };
    // The fields are positional: route, title, a second label, icon name, module, builder. The
    // second label may differ from the title, as with Add Employee, which carries Employees. Empty
    // braces leave a field empty; the sign-in screens and the point of sale have no module that
    // way, so no view right is tied to them. Dashboard and Settings name a module but are not
    // wrapped, so the entry records the module without asking for a check on opening. The builders
    // capture nothing, and each call returns a new screen without a parent, which the caller must
    // take over.
    return {
        {text(r::login),
         QStringLiteral("Sign In"),
         {},
         {},
         {},
         [](AppContext& context) -> QWidget* { return new LoginScreen(context.users(), context.syncManager()); }},
        {text(r::remoteRegister),
         QStringLiteral("Setup Your Account"),
         {},
         {},
         {},
         [](AppContext& context) -> QWidget* { return new RemoteRegisterScreen(context.users()); }},
        {text(r::forgotPassword),
         QStringLiteral("Forgot password?"),
         {},
         {},
         {},
         [](AppContext&) -> QWidget* { return new ForgotPasswordScreen; }},
        {text(r::verifyCode),
         QStringLiteral("Email, OTP Verification"),
         {},
         {},
         {},
         [](AppContext&) -> QWidget* { return new OTPVerificationScreen; }},
        {text(r::resetPassword),
         QStringLiteral("Reset password?"),
         {},
         {},
         {},
         [](AppContext&) -> QWidget* { return new ResetPasswordScreen; }},
        {text(r::dashboard), QStringLiteral("Dashboard"), QStringLiteral("Dashboard"),
         QStringLiteral("dashboard_outlined"), dashboard,
         [](AppContext& context) -> QWidget* { return new DashboardScreen(context); }},
        {text(r::pos),
         QStringLiteral("Point of Sale"),
         {},
         {},
         {},
         [](AppContext& context) -> QWidget* { return new PosScreen(context); }},
        checked({text(r::posCategory),
                 QStringLiteral("Category"),
                 QStringLiteral("Category"),
                 {},
                 category,
                 [](AppContext& context) -> QWidget* { return new CategoryScreen(context); }}),
        checked({text(r::products),
                 QStringLiteral("Products"),
                 QStringLiteral("Products"),
                 {},
                 products,
                 [](AppContext& context) -> QWidget* { return new ProductsScreen(context); }}),
        checked({text(r::createProduct),
                 QStringLiteral("Create Product"),
                 QStringLiteral("Add Product"),
                 {},
                 products,
                 [](AppContext& context) -> QWidget* { return new CreateProductScreen(context); }}),
        checked({text(r::category), QStringLiteral("Category"), QStringLiteral("Category"),
                 QStringLiteral("category_outlined"), category,
                 [](AppContext& context) -> QWidget* { return new CategoryScreen(context); }}),
        checked({text(r::lowStocks), QStringLiteral("Low Stocks"), QStringLiteral("Low Stocks"),
                 QStringLiteral("low_priority"), lowStocks,
                 [](AppContext& context) -> QWidget* { return new LowStocksScreen(context); }}),
        checked({text(r::printBarcode), QStringLiteral("Print Barcode"), QStringLiteral("Print Barcode"),
                 QStringLiteral("qr_code_scanner"), barcode,
                 [](AppContext& context) -> QWidget* { return new PrintBarcodeScreen(context); }}),
        checked({text(r::customers), QStringLiteral("Customers"), QStringLiteral("Customers"),
                 QStringLiteral("people_outline"), customers,
                 [](AppContext& context) -> QWidget* { return new CustomersScreen(context); }}),
        checked({text(r::employees),
                 QStringLiteral("Employees"),
                 QStringLiteral("Employees"),
                 {},
                 employees,
                 [](AppContext& context) -> QWidget* { return new EmployeesScreen(context); }}),
        checked({text(r::addEmployee),
                 QStringLiteral("Add Employee"),
                 QStringLiteral("Employees"),
                 {},
                 employees,
                 [](AppContext& context) -> QWidget* { return new AddEmployeeScreen(context); }}),
        checked({text(r::suppliers), QStringLiteral("Suppliers"), QStringLiteral("Suppliers"),
                 QStringLiteral("person_outline"), suppliers,
                 [](AppContext& context) -> QWidget* { return new SuppliersScreen(context); }}),
        checked({text(r::purchaseList), QStringLiteral("Purchases"), QStringLiteral("Purchases"),
                 QStringLiteral("timelapse"), purchases,
                 [](AppContext& context) -> QWidget* { return new PurchaseListScreen(context); }}),
        checked({text(r::users), QStringLiteral("Users"), QStringLiteral("Users"),
                 QStringLiteral("app_registration_rounded"), users,
                 [](AppContext& context) -> QWidget* { return new UserScreen(context); }}),
        checked({text(r::addUser),
                 QStringLiteral("Register New User"),
                 QStringLiteral("Register User"),
                 {},
                 users,
                 [](AppContext& context) -> QWidget* { return new AddUserScreen(context); }}),
        checked({text(r::cashRegister), QStringLiteral("Cash Register"), QStringLiteral("Cash Register"),
                 QStringLiteral("point_of_sale"), cashRegister,
                 [](AppContext& context) -> QWidget* { return new CashRegisterScreen(context); }}),
        checked({text(r::salesDashboard), QStringLiteral("Sales"), QStringLiteral("Sales"),
                 QStringLiteral("point_of_sale"), sales,
                 [](AppContext& context) -> QWidget* {
                     // The opener is made from the settings inside the builder, so each newly
                     // opened sales screen receives its own instead of one shared through the
                     // table.
                     return new SalesDashboardScreen(context, ReceiptActions::dashboardOpener(context.settings()));
                 }}),
        checked({text(r::orderHistory), QStringLiteral("Sales History"), QStringLiteral("Sales History"),
                 QStringLiteral("receipt_long"), sales,
                 [](AppContext& context) -> QWidget* {
                     // Made per screen as for the sales dashboard, but by a different factory
                     // function, so the two arguments are not interchangeable.
                     return new OrderHistoryScreen(context, ReceiptActions::historyAction(context.settings()));
                 }}),
        {text(r::settings), QStringLiteral("Settings"), QStringLiteral("Settings"), QStringLiteral("settings"),
         settings, [](AppContext& context) -> QWidget* { return new SettingsScreen(context); }},
        checked({text(r::mobileLoad), QStringLiteral("Mobile Load"), QStringLiteral("Mobile Load"),
                 QStringLiteral("phone_android"), cashRegister,
                 [](AppContext& context) -> QWidget* { return new MobileLoadScreen(context); }}),
        checked({text(r::reportsHub), QStringLiteral("Reports"), QStringLiteral("Reports"),
                 QStringLiteral("bar_chart_rounded"), reports,
                 [](AppContext& context) -> QWidget* { return new ReportsHubScreen(context); }}),
        checked({text(r::reportBuilder),
                 QStringLiteral("Report Builder"),
                 QStringLiteral("Reports"),
                 {},
                 reports,
                 [](AppContext& context) -> QWidget* { return new ReportBuilderScreen(context); }}),
        checked({text(r::salesReport),
                 QStringLiteral("Sales Report"),
                 QStringLiteral("Sales Report"),
                 {},
                 reports,
                 [](AppContext& context) -> QWidget* { return makeReportScreen(ReportType::sales, context); }}),
        checked({text(r::inventoryReport),
                 QStringLiteral("Inventory Report"),
                 QStringLiteral("Inventory Report"),
                 {},
                 reports,
                 [](AppContext& context) -> QWidget* { return makeReportScreen(ReportType::inventory, context); }}),
        checked({text(r::purchaseReport),
                 QStringLiteral("Purchase Report"),
                 QStringLiteral("Purchase Report"),
                 {},
                 reports,
                 [](AppContext& context) -> QWidget* { return makeReportScreen(ReportType::purchase, context); }}),
        checked({text(r::invoiceReport),
                 QStringLiteral("Invoice Report"),
                 QStringLiteral("Invoice Report"),
                 {},
                 reports,
                 [](AppContext& context) -> QWidget* { return makeReportScreen(ReportType::invoice, context); }}),
        checked({text(r::supplierReport),
                 QStringLiteral("Supplier Report"),
                 QStringLiteral("Supplier Report"),
                 {},
                 reports,
                 [](AppContext& context) -> QWidget* { return makeReportScreen(ReportType::supplier, context); }}),
        checked({text(r::profitLossReport),
                 QStringLiteral("Profit & Loss"),
                 QStringLiteral("Profit & Loss"),
                 {},
                 reports,
                 [](AppContext& context) -> QWidget* { return makeReportScreen(ReportType::profitLoss, context); }}),
        checked({text(r::customersReport),
                 QStringLiteral("Customers Report"),
                 QStringLiteral("Customers Report"),
                 {},
                 reports,
                 [](AppContext& context) -> QWidget* { return makeReportScreen(ReportType::customers, context); }}),
        checked({text(r::dailySalesReport),
                 QStringLiteral("Daily Sales Summary"),
                 QStringLiteral("Daily Sales Summary"),
                 {},
                 reports,
                 [](AppContext& context) -> QWidget* { return makeReportScreen(ReportType::dailySales, context); }}),
    };
}

} // namespace

// Callers get a reference to the one shared list, not a copy. Since the list is constant and lives
// until the program ends, pointers to its entries stay usable between calls.
const QList<RouteCatalogue::Screen>& RouteCatalogue::screens()
{
    // A local static is initialised on the first call, and the language guarantees that this
    // happens once even if several threads arrive together. It also avoids depending on the
    // initialisation order of globals in other source files.
    static const QList<Screen> catalogue = makeScreens();
    return catalogue;
}

// Produces a function of the kind the navigator accepts as a route's access check. An empty result
// means that the route opens for everyone, so callers must test it before calling it.
std::function<bool()> RouteCatalogue::accessCheck(const Screen& screen, AppContext& context)
{
    // Both conditions are needed for a check: the flag and a module to ask about. Settings has a
    // module but is not wrapped, so it gets none; Login has neither; Report Builder has both and
    // goes on to the function below.
    if (!screen.checkedOnOpen || screen.module.isEmpty())
        return {};
    // The module name is copied, so the check does not depend on the entry passed in, but the
    // context is held by reference and must outlive the function. The users are fetched at each
    // call, which makes the answer follow whoever is signed in at that moment. The warning variant
    // is used because the navigator itself only answers false on a refusal and shows the user
    // nothing.
    return [module = screen.module, &context] { return ModuleAccess::allowOrWarn(context.users(), module); };
}

// The name must match exactly, including upper and lower case. An unknown route gives null, which
// the caller has to test for; a found entry belongs to the catalogue and must not be deleted.
const RouteCatalogue::Screen* RouteCatalogue::find(const QString& route)
{
    const QList<Screen>& all = screens();
    // The scan runs in table order and stops at the first match, so if a route were entered twice,
    // the later entry would never be found. Two routes may still build the same kind of screen, as
    // the two Category entries do, because only the route is compared.
    const auto found =
        std::find_if(all.cbegin(), all.cend(), [&](const Screen& screen) { return screen.route == route; });
    // The end position refers to no entry and must not be dereferenced, hence the test before the
    // iterator is turned into a plain pointer.
    return found == all.cend() ? nullptr : &*found;
}
