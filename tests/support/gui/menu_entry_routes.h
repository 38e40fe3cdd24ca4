/*
 * Gives tests one shared table from side-menu label to screen route, which they can search by
 * label or walk through.
 */
#pragma once

#include <QString>

#include <map>

// Every side-menu entry that opens a screen, with the route of that screen.
inline const std::map<QString, QString>& menuEntryRoutes()
{
    // Built on the first call and then shared by reference. Iteration follows the sorted labels,
    // not the order written here, so "Add Product" comes first; a second entry with the same label
    // would be dropped.
    static const std::map<QString, QString> routes = {
        {"Dashboard", "/dashboard-screen"},
        {"View Products", "/product-screen"},
        {"Add Product", "/createProductScreen"},
        {"Purchases", "/purchaseListScreen"},
        {"Low Stocks", "/lowStocksScreen"},
        {"Category", "/categoryScreen"},
        {"Print Barcode", "/printBarcodeScreen"},
        {"Mobile Load", "/mobileLoadScreen"},
        {"Sales", "/salesDashboardScreen"},
        {"Customers", "/customersScreen"},
        {"Suppliers", "/suppliersScreen"},
        {"Cash Register", "/cashRegisterScreen"},
        {"Sales History", "/orderHistoryScreen"},
        {"Reports", "/reportsHubScreen"},
        {"Users", "/userScreen"},
        {"Settings", "/settingsScreen"},
    };
    return routes;
}
