/*
 * Fixes the text under which each screen is registered and opened, so that both sides of a
 * navigation agree on the same string. RouteTable takes the splash and login names from here, and
 * SideMenu passes these names to RouteCatalogue::find and on to the navigator. The constants are
 * character arrays, so `==` between two of them compares addresses; wrap one in QString or
 * QLatin1String first, as SideMenu::open does. Being inline, they have one definition across all
 * including files.
 */
#pragma once

// The names by which screens open one another. Plain character constants with no includes, so any
// screen can name any other without including it.
namespace routeNames {

// The navigator's first route, added by the window before the catalogue's routes.
inline constexpr char splash[] = "splash";

// The bare slash is a complete route name, not a prefix of the ones below; SideMenu::logout goes
// here after a successful sign-out.
inline constexpr char login[] = "/";
inline constexpr char remoteRegister[] = "/remoteRegisterScreen";
inline constexpr char forgotPassword[] = "/forgot-password";
inline constexpr char verifyCode[] = "/verify-code";
inline constexpr char resetPassword[] = "/reset-password";
inline constexpr char dashboard[] = "/dashboard-screen";
inline constexpr char pos[] = "/pos-screen";
inline constexpr char posCategory[] = "/posCategoryScreen";
inline constexpr char products[] = "/product-screen";
inline constexpr char createProduct[] = "/createProductScreen";
inline constexpr char category[] = "/categoryScreen";
inline constexpr char lowStocks[] = "/lowStocksScreen";
inline constexpr char printBarcode[] = "/printBarcodeScreen";
inline constexpr char customers[] = "/customersScreen";
inline constexpr char employees[] = "/employeesScreen";
inline constexpr char addEmployee[] = "/addEmployeeScreen";
inline constexpr char suppliers[] = "/suppliersScreen";
inline constexpr char purchaseList[] = "/purchaseListScreen";
inline constexpr char users[] = "/userScreen";
inline constexpr char addUser[] = "/addUserScreen";
inline constexpr char cashRegister[] = "/cashRegisterScreen";
inline constexpr char salesDashboard[] = "/salesDashboardScreen";
inline constexpr char orderHistory[] = "/orderHistoryScreen";
inline constexpr char settings[] = "/settingsScreen";
// SideMenu::open also compares against this name, to ignore a click on the entry while its own
// screen is showing.
inline constexpr char mobileLoad[] = "/mobileLoadScreen";
inline constexpr char reportsHub[] = "/reportsHubScreen";
inline constexpr char reportBuilder[] = "/reportBuilderScreen";
inline constexpr char salesReport[] = "/salesReportScreen";
inline constexpr char inventoryReport[] = "/inventoryReportScreen";
inline constexpr char purchaseReport[] = "/purchaseReportScreen";
inline constexpr char invoiceReport[] = "/invoiceReportScreen";
inline constexpr char supplierReport[] = "/supplierReportScreen";
inline constexpr char profitLossReport[] = "/profitLossReportScreen";
inline constexpr char customersReport[] = "/customersReportScreen";
inline constexpr char dailySalesReport[] = "/dailySalesReportScreen";

} // namespace routeNames
