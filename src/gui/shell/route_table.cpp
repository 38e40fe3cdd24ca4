#include "shell/route_table.h"

#include "auth_screens/forgot_password_screen.h"
#include "auth_screens/login_screen.h"
#include "auth_screens/otp_verification_screen.h"
#include "auth_screens/remote_register_screen.h"
#include "auth_screens/reset_password_screen.h"
#include "auth_screens/splash_screen.h"
#include "dashboard_screen/home/dashboard_screen.h"
#include "dashboard_screen/settings/settings_screen.h"
#include "shell/placeholder_screen.h"

namespace {

// A route whose screen is still to come: a placeholder titled like the screen, with the header. A
// management screen's placeholder names the side-menu label of the real screen and shows the menu.
Navigator::Route placeholder(const QString& name, const QString& title, const QString& selectedItem = {})
{
    return {name, [name, title, selectedItem]() -> QWidget* {
                return PlaceholderScreen::managementScreen(title, name, selectedItem);
            }};
}

} // namespace

QList<Navigator::Route> RouteTable::getRoutes()
{
    return {
        {LoginScreen::routeName(), []() -> QWidget* { return new LoginScreen; }},
        {RemoteRegisterScreen::routeName(), []() -> QWidget* { return new RemoteRegisterScreen; }},
        {ForgotPasswordScreen::routeName(), []() -> QWidget* { return new ForgotPasswordScreen; }},
        {OTPVerificationScreen::routeName(), []() -> QWidget* { return new OTPVerificationScreen; }},
        {ResetPasswordScreen::routeName(), []() -> QWidget* { return new ResetPasswordScreen; }},
        {DashboardScreen::routeName(), []() -> QWidget* { return new DashboardScreen; }},
        placeholder(QStringLiteral("/pos-screen"), QStringLiteral("Point of Sale")),
        placeholder(QStringLiteral("/posCategoryScreen"), QStringLiteral("Category"), QStringLiteral("Category")),
        placeholder(QStringLiteral("/product-screen"), QStringLiteral("Products"), QStringLiteral("Products")),
        placeholder(QStringLiteral("/createProductScreen"), QStringLiteral("Create Product"),
                    QStringLiteral("Add Product")),
        placeholder(QStringLiteral("/categoryScreen"), QStringLiteral("Category"), QStringLiteral("Category")),
        placeholder(QStringLiteral("/lowStocksScreen"), QStringLiteral("Low Stocks"), QStringLiteral("Low Stocks")),
        placeholder(QStringLiteral("/printBarcodeScreen"), QStringLiteral("Print Barcode"),
                    QStringLiteral("Print Barcode")),
        placeholder(QStringLiteral("/customersScreen"), QStringLiteral("Customers"), QStringLiteral("Customers")),
        placeholder(QStringLiteral("/employeesScreen"), QStringLiteral("Employees"), QStringLiteral("Employees")),
        placeholder(QStringLiteral("/addEmployeeScreen"), QStringLiteral("Add Employee"), QStringLiteral("Employees")),
        placeholder(QStringLiteral("/suppliersScreen"), QStringLiteral("Suppliers"), QStringLiteral("Suppliers")),
        placeholder(QStringLiteral("/purchaseListScreen"), QStringLiteral("Purchases"), QStringLiteral("Purchases")),
        placeholder(QStringLiteral("/userScreen"), QStringLiteral("Users"), QStringLiteral("Users")),
        placeholder(QStringLiteral("/addUserScreen"), QStringLiteral("Register New User"),
                    QStringLiteral("Register User")),
        placeholder(QStringLiteral("/cashRegisterScreen"), QStringLiteral("Cash Register"),
                    QStringLiteral("Cash Register")),
        placeholder(QStringLiteral("/salesDashboardScreen"), QStringLiteral("Sales"), QStringLiteral("Sales")),
        placeholder(QStringLiteral("/orderHistoryScreen"), QStringLiteral("Sales History"),
                    QStringLiteral("Sales History")),
        {SettingsScreen::routeName(), []() -> QWidget* { return new SettingsScreen; }},
        placeholder(QStringLiteral("/mobileLoadScreen"), QStringLiteral("Mobile Load"), QStringLiteral("Mobile Load")),
        placeholder(QStringLiteral("/reportsHubScreen"), QStringLiteral("Reports"), QStringLiteral("Reports")),
        placeholder(QStringLiteral("/reportBuilderScreen"), QStringLiteral("Report Builder"),
                    QStringLiteral("Reports")),
        placeholder(QStringLiteral("/salesReportScreen"), QStringLiteral("Sales Report"),
                    QStringLiteral("Sales Report")),
        placeholder(QStringLiteral("/inventoryReportScreen"), QStringLiteral("Inventory Report"),
                    QStringLiteral("Inventory Report")),
        placeholder(QStringLiteral("/purchaseReportScreen"), QStringLiteral("Purchase Report"),
                    QStringLiteral("Purchase Report")),
        placeholder(QStringLiteral("/invoiceReportScreen"), QStringLiteral("Invoice Report"),
                    QStringLiteral("Invoice Report")),
        placeholder(QStringLiteral("/supplierReportScreen"), QStringLiteral("Supplier Report"),
                    QStringLiteral("Supplier Report")),
        placeholder(QStringLiteral("/profitLossReportScreen"), QStringLiteral("Profit & Loss"),
                    QStringLiteral("Profit & Loss")),
        placeholder(QStringLiteral("/customersReportScreen"), QStringLiteral("Customers Report"),
                    QStringLiteral("Customers Report")),
        placeholder(QStringLiteral("/dailySalesReportScreen"), QStringLiteral("Daily Sales Summary"),
                    QStringLiteral("Daily Sales Summary")),
    };
}

QList<Navigator::Route> RouteTable::navigatorRoutes()
{
    QList<Navigator::Route> routes{{splashRoute(), []() -> QWidget* { return new SplashScreen; }}};
    routes += getRoutes();
    return routes;
}
