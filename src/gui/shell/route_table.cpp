#include "shell/route_table.h"

#include "auth_screens/forgot_password_screen.h"
#include "auth_screens/login_screen.h"
#include "auth_screens/otp_verification_screen.h"
#include "auth_screens/remote_register_screen.h"
#include "auth_screens/reset_password_screen.h"
#include "auth_screens/splash_screen.h"
#include "shell/placeholder_screen.h"

namespace {

// A route whose screen is still to come: a placeholder titled like the screen.
Navigator::Route placeholder(const QString& name, const QString& title)
{
    return {name, [name, title]() -> QWidget* { return new PlaceholderScreen(title, name); }};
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
        placeholder(QStringLiteral("/dashboard-screen"), QStringLiteral("Dashboard")),
        placeholder(QStringLiteral("/pos-screen"), QStringLiteral("Point of Sale")),
        placeholder(QStringLiteral("/posCategoryScreen"), QStringLiteral("Category")),
        placeholder(QStringLiteral("/product-screen"), QStringLiteral("Products")),
        placeholder(QStringLiteral("/createProductScreen"), QStringLiteral("Create Product")),
        placeholder(QStringLiteral("/categoryScreen"), QStringLiteral("Category")),
        placeholder(QStringLiteral("/lowStocksScreen"), QStringLiteral("Low Stocks")),
        placeholder(QStringLiteral("/printBarcodeScreen"), QStringLiteral("Print Barcode")),
        placeholder(QStringLiteral("/customersScreen"), QStringLiteral("Customers")),
        placeholder(QStringLiteral("/employeesScreen"), QStringLiteral("Employees")),
        placeholder(QStringLiteral("/addEmployeeScreen"), QStringLiteral("Add Employee")),
        placeholder(QStringLiteral("/suppliersScreen"), QStringLiteral("Suppliers")),
        placeholder(QStringLiteral("/purchaseListScreen"), QStringLiteral("Purchases")),
        placeholder(QStringLiteral("/userScreen"), QStringLiteral("Users")),
        placeholder(QStringLiteral("/addUserScreen"), QStringLiteral("Register New User")),
        placeholder(QStringLiteral("/cashRegisterScreen"), QStringLiteral("Cash Register")),
        placeholder(QStringLiteral("/salesDashboardScreen"), QStringLiteral("Sales")),
        placeholder(QStringLiteral("/orderHistoryScreen"), QStringLiteral("Sales History")),
        placeholder(QStringLiteral("/settingsScreen"), QStringLiteral("Settings")),
        placeholder(QStringLiteral("/mobileLoadScreen"), QStringLiteral("Mobile Load")),
        placeholder(QStringLiteral("/reportsHubScreen"), QStringLiteral("Reports")),
        placeholder(QStringLiteral("/reportBuilderScreen"), QStringLiteral("Report Builder")),
        placeholder(QStringLiteral("/salesReportScreen"), QStringLiteral("Sales Report")),
        placeholder(QStringLiteral("/inventoryReportScreen"), QStringLiteral("Inventory Report")),
        placeholder(QStringLiteral("/purchaseReportScreen"), QStringLiteral("Purchase Report")),
        placeholder(QStringLiteral("/invoiceReportScreen"), QStringLiteral("Invoice Report")),
        placeholder(QStringLiteral("/supplierReportScreen"), QStringLiteral("Supplier Report")),
        placeholder(QStringLiteral("/profitLossReportScreen"), QStringLiteral("Profit & Loss")),
        placeholder(QStringLiteral("/customersReportScreen"), QStringLiteral("Customers Report")),
        placeholder(QStringLiteral("/dailySalesReportScreen"), QStringLiteral("Daily Sales Summary")),
    };
}

QList<Navigator::Route> RouteTable::navigatorRoutes()
{
    QList<Navigator::Route> routes{{splashRoute(), []() -> QWidget* { return new SplashScreen; }}};
    routes += getRoutes();
    return routes;
}
