#pragma once

#include <QLatin1String>
#include <QStringList>

#include <array>

// The module keys of the permission rows, in the order of the rights matrix (and of the rows saved
// for a sub-user). Each module takes the actions "view", "add", "edit" and "delete".
namespace permissionModules {

inline constexpr QLatin1String dashboard("dashboard");
inline constexpr QLatin1String products("products");
inline constexpr QLatin1String purchases("purchases");
inline constexpr QLatin1String lowStocks("low_stocks");
inline constexpr QLatin1String category("category");
inline constexpr QLatin1String barcode("barcode");
inline constexpr QLatin1String sales("sales");
inline constexpr QLatin1String customers("customers");
inline constexpr QLatin1String suppliers("suppliers");
inline constexpr QLatin1String employees("employees");
inline constexpr QLatin1String cashRegister("cash_register");
inline constexpr QLatin1String users("users");
inline constexpr QLatin1String settings("settings");
inline constexpr QLatin1String reports("reports");

inline constexpr std::array<QLatin1String, 14> inMatrixOrder = {
    dashboard, products,  purchases, lowStocks,    category, barcode,  sales,
    customers, suppliers, employees, cashRegister, users,    settings, reports,
};

// The keys as texts, in matrix order.
QStringList all();

} // namespace permissionModules
