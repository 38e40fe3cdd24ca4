/*
 * Builds the descriptions from which one shared screen shows eight different reports. `of` picks a
 * builder by report type; the builder starts from `base`, which derives the common texts from the
 * title, then adds the stat cards, the table source, the columns and the export options. No
 * provider is stored here: figures, notes and rows are functions that take one, so a configuration
 * can be made before there is data and reads the provider at each call. The field names in the
 * columns must match those of the provider's tables, because cells are found by name. `write`
 * turns a field's value into cell text.
 */
#include "gui/dashboard_screen/reports/report_screen_config.h"

#include "core/providers/report_table.h"
#include "core/providers/reports_provider.h"
#include "gui/theme/palette.h"

#include <QLocale>

namespace {

using Card = ReportScreenConfig::Card;
using Column = ReportScreenConfig::Column;
using Format = ReportScreenConfig::Format;

// Card accents, shared with the colour rules further down. The top byte is the opacity, so even an
// opaque black would be non-zero, which leaves 0 free to mean "no colour of its own" in a column.
constexpr QRgb indigo = 0xFF3F51B5;
constexpr QRgb orange = 0xFFFF9800;
constexpr QRgb green = 0xFF2E7D32;
constexpr QRgb red = 0xFFD32F2F;
// The dark text of names that stand next to an emphasised cell.
constexpr QRgb darkText = 0xFF263238;

// Plain digits without group separators: 12345 gives "12345".
QString count(qint64 value)
{
    return QString::number(value);
}

// The values follow the order in which `Card` declares its fields, so reordering those fields
// means changing this line too. The closing `{}` leaves `iconColour` empty, which keeps the icon
// in the accent colour.
Card card(const QString& label, const QString& icon, QRgb accent, std::function<QString(const ReportsProvider&)> value)
{
    return {label, icon, accent, std::move(value), {}};
}

// `key` names the field to sort by and also the field to show, until `showing` sets another. The
// stretch counts relative to the other columns: a name column of 3 beside columns of 2 gets half
// as much room again.
Column column(const QString& header, const QString& key, Format format = Format::text, int stretch = 2)
{
    Column made;
    made.header = header;
    made.key = key;
    made.format = format;
    made.stretch = stretch;
    return made;
}

// Takes the column by value and returns the changed copy, so the helpers can be nested inside a
// column list. The colour is written even when the caller leaves it out, which resets it to 0, the
// table's grey; a column that needs both helpers must have `coloured` as the outer call.
Column emphasised(Column made, QRgb colour = 0)
{
    made.emphasis = true;
    made.colour = colour;
    return made;
}

// Separates what is shown from what is sorted: a date column sorts by `date` while its cells write
// `dateLabel`. A colour rule on such a column would receive the shown field's value, not the sort
// key's.
Column showing(Column made, const QString& field)
{
    made.shownField = field;
    return made;
}

// Sets the colour alone and leaves the weight as it was.
Column coloured(Column made, QRgb colour)
{
    made.colour = colour;
    return made;
}

// The status must match exactly, letter case included. Any other text, such as "low stock" or an
// empty one, gives no colour, and the cell keeps the column's own.
std::optional<QRgb> stockColour(const QVariant& status)
{
    const QString text = status.toString();
    if (text == QLatin1String("Out of Stock"))
        return red;
    if (text == QLatin1String("Low Stock"))
        return orange;
    if (text == QLatin1String("In Stock"))
        return green;
    return std::nullopt;
}

// Lower-cases the status first, so "Paid" and "PAID" are both green. There is no neutral result:
// whatever is not one of the four words, an empty status included, turns red, so a new harmless
// status needs its own case here.
std::optional<QRgb> invoiceColour(const QVariant& status)
{
    const QString text = status.toString().toLower();
    if (text == QLatin1String("completed") || text == QLatin1String("paid"))
        return green;
    if (text == QLatin1String("pending") || text == QLatin1String("hold"))
        return orange;
    return red;
}

// Zero counts as a gain: 0 and 12.5 are green, -0.01 is red. A value that cannot be read as a
// number converts to 0 and is therefore green as well.
std::optional<QRgb> signColour(const QVariant& amount)
{
    return amount.toDouble() >= 0 ? green : red;
}

// Adds the sign without scaling, so the value has to be in percent already: 12.34 gives "12.3%",
// and 0.5 gives "0.5%", not "50.0%".
QString percent(double value)
{
    // The locale is fixed so that the decimal mark is a point whatever the system's language. It
    // is static because one instance serves every call.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    QString text = english.toString(value, 'f', 1);
    // The locale groups thousands, so 1234.5 arrives here as "1,234.5" and leaves as "1234.5%".
    text.remove(english.groupSeparator());
    return text + QLatin1Char('%');
}

// Breadcrumb, table heading and export title all start out from the title, so a builder that wants
// another wording must overwrite it afterwards, as `profitLoss` does. What is not set here keeps
// the struct's defaults: no category filter, no note, a search share of 2 and a period line on
// exports.
ReportScreenConfig base(ReportType type, const QString& screenName, const QString& title, const QString& fileBase)
{
    ReportScreenConfig config;
    config.type = type;
    config.screenName = screenName;
    config.title = title;
    config.breadcrumb = QStringLiteral("Dashboard > ") + title;
    config.tableHeading = title;
    config.exportTitle = title;
    config.fileBase = fileBase;
    return config;
}

ReportScreenConfig sales()
{
    ReportScreenConfig config = base(ReportType::sales, QStringLiteral("SalesReportScreen"),
                                     QStringLiteral("Sales Report"), QStringLiteral("sales_report"));
    // The list order is the order on the screen. The lambdas capture nothing and ask the provider
    // they are given, so a card can be refreshed by calling its function again.
    config.cards = {
        card(QStringLiteral("New Sales"), QStringLiteral("trending_up"), palette::teal,
             [](const ReportsProvider& p) { return ReportsProvider::money(p.salesTotalAmount()); }),
        card(QStringLiteral("Total Orders"), QStringLiteral("receipt_long"), indigo,
             [](const ReportsProvider& p) { return count(p.salesTotalOrders()); }),
        card(QStringLiteral("Total Customers"), QStringLiteral("people_outline"), orange,
             [](const ReportsProvider& p) { return count(p.salesTotalCustomers()); }),
        card(QStringLiteral("Units Sold"), QStringLiteral("inventory_2"), palette::blue,
             [](const ReportsProvider& p) { return count(p.salesUnitsSold()); }),
    };
    config.searchHint = QStringLiteral("SKU / Product / Brand");
    // A pointer to a member inside a `std::function`: calling it with a provider reads
    // `salesTable` on that provider. The result must be a reference that outlives the call,
    // because `ReportTableModel` reads the rows through it in place.
    config.table = &ReportsProvider::salesTable;
    // A key that the provider's table does not have raises no error; the model finds no position
    // for it and the column's cells stay blank. Check the spelling against the table when a column
    // shows nothing.
    config.columns = {
        column(QStringLiteral("SKU"), QStringLiteral("sku")),
        emphasised(column(QStringLiteral("Product Name"), QStringLiteral("name"), Format::text, 3)),
        column(QStringLiteral("Brand"), QStringLiteral("brand")),
        column(QStringLiteral("Category"), QStringLiteral("category")),
        column(QStringLiteral("Sold Qty"), QStringLiteral("soldQty"), Format::integer),
        column(QStringLiteral("Sold Amount"), QStringLiteral("soldAmount"), Format::money),
        column(QStringLiteral("Instock Qty"), QStringLiteral("instock"), Format::integer),
    };
    return config;
}

ReportScreenConfig dailySales()
{
    ReportScreenConfig config = base(ReportType::dailySales, QStringLiteral("DailySalesReportScreen"),
                                     QStringLiteral("Daily Sales Summary"), QStringLiteral("daily_sales_report"));
    // The best day comes from the provider as finished text and goes on the card unchanged, while
    // the other two figures are formatted here.
    config.cards = {
        card(QStringLiteral("Days Covered"), QStringLiteral("calendar_today"), indigo,
             [](const ReportsProvider& p) { return count(p.dailySalesDaysCovered()); }),
        card(QStringLiteral("Best Day"), QStringLiteral("emoji_events"), orange,
             [](const ReportsProvider& p) { return p.dailySalesBestDay(); }),
        card(QStringLiteral("Average / Day"), QStringLiteral("payments"), palette::teal,
             [](const ReportsProvider& p) { return ReportsProvider::money(p.dailySalesAveragePerDay()); }),
    };
    config.searchHint = QStringLiteral("Date");
    config.table = &ReportsProvider::dailySalesTable;
    // `showing` and `emphasised` touch different settings, so their nesting order makes no
    // difference for the date column.
    config.columns = {
        emphasised(showing(column(QStringLiteral("Date"), QStringLiteral("date")), QStringLiteral("dateLabel"))),
        column(QStringLiteral("Orders"), QStringLiteral("orders"), Format::integer),
        column(QStringLiteral("Total Sales"), QStringLiteral("total"), Format::money),
        column(QStringLiteral("Cash"), QStringLiteral("cash"), Format::money),
        column(QStringLiteral("Card"), QStringLiteral("card"), Format::money),
    };
    return config;
}

ReportScreenConfig inventory()
{
    ReportScreenConfig config = base(ReportType::inventory, QStringLiteral("InventoryReportScreen"),
                                     QStringLiteral("Inventory Report"), QStringLiteral("inventory_report"));
    config.cards = {
        card(QStringLiteral("Total Products"), QStringLiteral("inventory_2"), indigo,
             [](const ReportsProvider& p) { return count(p.inventoryTotalProducts()); }),
        card(QStringLiteral("Low Stock"), QStringLiteral("warning_amber"), orange,
             [](const ReportsProvider& p) { return count(p.inventoryLowStockCount()); }),
        card(QStringLiteral("Stock Value"), QStringLiteral("payments"), palette::teal,
             [](const ReportsProvider& p) { return ReportsProvider::money(p.inventoryTotalStockValue()); }),
    };
    config.searchHint = QStringLiteral("SKU / Product / Brand");
    config.categoryFilter = true;
    config.table = &ReportsProvider::inventoryTable;
    config.columns = {
        column(QStringLiteral("SKU"), QStringLiteral("sku")),
        emphasised(column(QStringLiteral("Product Name"), QStringLiteral("name"), Format::text, 3)),
        column(QStringLiteral("Category"), QStringLiteral("category")),
        column(QStringLiteral("Brand"), QStringLiteral("brand")),
        column(QStringLiteral("Quantity"), QStringLiteral("quantity"), Format::integer),
        column(QStringLiteral("Sale Price"), QStringLiteral("salePrice"), Format::money),
        column(QStringLiteral("Stock Value"), QStringLiteral("stockValue"), Format::money),
        emphasised(column(QStringLiteral("Status"), QStringLiteral("status"))),
    };
    // `column` takes no colour rule, so it is attached once the list exists. This relies on Status
    // being the last column: with another column appended after it, the rule would land on that
    // one.
    config.columns.last().colourOf = stockColour;
    // The PDF and the print go out without a period line, as they do for the suppliers; the other
    // six reports keep it.
    config.periodOnExport = false;
    return config;
}

ReportScreenConfig invoices()
{
    ReportScreenConfig config = base(ReportType::invoice, QStringLiteral("InvoiceReportScreen"),
                                     QStringLiteral("Invoice Report"), QStringLiteral("invoice_report"));
    config.cards = {
        card(QStringLiteral("Total Invoices"), QStringLiteral("receipt_long"), indigo,
             [](const ReportsProvider& p) { return count(p.invoiceTotalCount()); }),
        card(QStringLiteral("Total Paid"), QStringLiteral("check_circle_outline"), green,
             [](const ReportsProvider& p) { return ReportsProvider::money(p.invoiceTotalPaid()); }),
        card(QStringLiteral("Outstanding"), QStringLiteral("pending_actions"), red,
             [](const ReportsProvider& p) { return ReportsProvider::money(p.invoiceOutstanding()); }),
    };
    config.searchHint = QStringLiteral("Invoice / Customer / Status");
    config.table = &ReportsProvider::invoiceTable;
    // The number is emphasised with an explicit accent colour, whereas the customer's name only
    // gets a darker text at normal weight. Status passes no colour because its rule supplies one.
    config.columns = {
        emphasised(column(QStringLiteral("Invoice No"), QStringLiteral("invoiceNo")), palette::accent),
        coloured(column(QStringLiteral("Customer"), QStringLiteral("customer")), darkText),
        showing(column(QStringLiteral("Date"), QStringLiteral("date")), QStringLiteral("dateLabel")),
        column(QStringLiteral("Amount"), QStringLiteral("amount"), Format::money),
        column(QStringLiteral("Payment"), QStringLiteral("payment")),
        emphasised(column(QStringLiteral("Status"), QStringLiteral("status"))),
    };
    // `invoiceColour` returns a colour for every value, so the column's own colour never shows
    // through here, unlike with `stockColour`.
    config.columns.last().colourOf = invoiceColour;
    return config;
}

ReportScreenConfig profitLoss()
{
    ReportScreenConfig config = base(ReportType::profitLoss, QStringLiteral("ProfitLossReportScreen"),
                                     QStringLiteral("Profit & Loss"), QStringLiteral("profit_loss_report"));
    // Kept apart from the list because `card` leaves `iconColour` empty, and it has to be filled
    // in before the card is copied into the list.
    Card grossProfit = card(QStringLiteral("Gross Profit"), QStringLiteral("trending_up"), green,
                            [](const ReportsProvider& p) { return ReportsProvider::money(p.plGrossProfit()); });
    // Works out the colour from the figure at each call, with the same boundary as `signColour` in
    // the Profit column: below 0 is red, 0 and above is green.
    grossProfit.iconColour = [](const ReportsProvider& p) { return p.plGrossProfit() < 0 ? red : green; };
    // Revenue reads the same provider figure as New Sales on the sales report, so a change to that
    // figure shows on both screens.
    config.cards = {
        card(QStringLiteral("Revenue"), QStringLiteral("payments"), palette::teal,
             [](const ReportsProvider& p) { return ReportsProvider::money(p.salesTotalAmount()); }),
        card(QStringLiteral("COGS"), QStringLiteral("shopping_cart"), orange,
             [](const ReportsProvider& p) { return ReportsProvider::money(p.plCogs()); }),
        grossProfit,
        card(QStringLiteral("Gross Margin"), QStringLiteral("percent"), indigo,
             [](const ReportsProvider& p) { return percent(p.plGrossMargin()); }),
    };
    config.searchHint = QStringLiteral("Product Name");
    config.tableHeading = QStringLiteral("Product Profit & Loss");
    // The same total as the Total Amount card of the purchase report, written as a line of text
    // instead of a card.
    config.note = [](const ReportsProvider& p) {
        return QStringLiteral("Period Purchases (info): ") + ReportsProvider::money(p.purchaseTotalAmount());
    };
    config.table = &ReportsProvider::profitLossTable;
    config.columns = {
        emphasised(column(QStringLiteral("Product Name"), QStringLiteral("name"), Format::text, 3)),
        column(QStringLiteral("Qty Sold"), QStringLiteral("qty"), Format::integer),
        column(QStringLiteral("Revenue"), QStringLiteral("revenue"), Format::money),
        column(QStringLiteral("Cost (COGS)"), QStringLiteral("cost"), Format::money),
        emphasised(column(QStringLiteral("Profit"), QStringLiteral("profit"), Format::money)),
        column(QStringLiteral("Margin %"), QStringLiteral("margin"), Format::percent),
    };
    // Index 4 is Profit, counting from 0: name, quantity, revenue, cost, profit. A column inserted
    // before it would shift the rule onto the wrong column unless the index moves too.
    config.columns[4].colourOf = signColour;
    // This report uses three wordings: "Profit & Loss" as the screen's title, "Product Profit &
    // Loss" over the table and this one on exports. Both overrides must come after `base`.
    config.exportTitle = QStringLiteral("Profit & Loss Report");
    return config;
}

ReportScreenConfig purchases()
{
    ReportScreenConfig config = base(ReportType::purchase, QStringLiteral("PurchaseReportScreen"),
                                     QStringLiteral("Purchase Report"), QStringLiteral("purchase_report"));
    config.cards = {
        card(QStringLiteral("Total Purchases"), QStringLiteral("shopping_cart"), indigo,
             [](const ReportsProvider& p) { return count(p.purchaseTotalCount()); }),
        card(QStringLiteral("Total Amount"), QStringLiteral("payments"), palette::teal,
             [](const ReportsProvider& p) { return ReportsProvider::money(p.purchaseTotalAmount()); }),
        card(QStringLiteral("Total Due"), QStringLiteral("money_off"), red,
             [](const ReportsProvider& p) { return ReportsProvider::money(p.purchaseTotalDue()); }),
    };
    config.searchHint = QStringLiteral("Reference / Supplier / Status");
    config.table = &ReportsProvider::purchaseTable;
    // Status has no colour rule in this table, so its text stays in the table's grey at normal
    // weight, unlike the invoices' status.
    config.columns = {
        emphasised(column(QStringLiteral("Reference"), QStringLiteral("reference")), palette::accent),
        coloured(column(QStringLiteral("Supplier"), QStringLiteral("supplier")), darkText),
        showing(column(QStringLiteral("Date"), QStringLiteral("date")), QStringLiteral("dateLabel")),
        column(QStringLiteral("Total Amount"), QStringLiteral("total"), Format::money),
        column(QStringLiteral("Paid"), QStringLiteral("paid"), Format::money),
        column(QStringLiteral("Due"), QStringLiteral("due"), Format::money),
        column(QStringLiteral("Status"), QStringLiteral("status")),
    };
    return config;
}

ReportScreenConfig suppliers()
{
    ReportScreenConfig config = base(ReportType::supplier, QStringLiteral("SupplierReportScreen"),
                                     QStringLiteral("Supplier Report"), QStringLiteral("supplier_report"));
    config.cards = {
        card(QStringLiteral("Total Suppliers"), QStringLiteral("local_shipping"), indigo,
             [](const ReportsProvider& p) { return count(p.supplierTotalCount()); }),
        card(QStringLiteral("Total Purchased"), QStringLiteral("payments"), palette::teal,
             [](const ReportsProvider& p) { return ReportsProvider::money(p.supplierTotalPurchased()); }),
    };
    config.searchHint = QStringLiteral("Name / Phone / Email / City");
    // Splits the filter row 2 : 3 : 1, which gives the search field 3 of 6 parts, a half, instead
    // of the usual 2 of 5.
    config.searchShare = 3;
    config.table = &ReportsProvider::supplierTable;
    config.columns = {
        emphasised(column(QStringLiteral("Name"), QStringLiteral("name"))),
        column(QStringLiteral("Phone"), QStringLiteral("phone")),
        column(QStringLiteral("Email"), QStringLiteral("email"), Format::text, 3),
        column(QStringLiteral("City"), QStringLiteral("city")),
        column(QStringLiteral("Total Purchased"), QStringLiteral("totalPurchased"), Format::money),
        column(QStringLiteral("Due Amount"), QStringLiteral("due"), Format::money),
    };
    config.periodOnExport = false;
    return config;
}

ReportScreenConfig customers()
{
    ReportScreenConfig config = base(ReportType::customers, QStringLiteral("CustomersReportScreen"),
                                     QStringLiteral("Customers Report"), QStringLiteral("customers_report"));
    // The top spender is text from the provider and is shown as it comes; the count and the
    // revenue are formatted here.
    config.cards = {
        card(QStringLiteral("Total Customers"), QStringLiteral("people_outline"), palette::teal,
             [](const ReportsProvider& p) { return count(p.customersTotalCount()); }),
        card(QStringLiteral("Revenue From Customers"), QStringLiteral("payments"), indigo,
             [](const ReportsProvider& p) { return ReportsProvider::money(p.customersTotalRevenue()); }),
        card(QStringLiteral("Top Spender"), QStringLiteral("emoji_events"), orange,
             [](const ReportsProvider& p) { return p.customersTopSpender(); }),
    };
    config.searchHint = QStringLiteral("Name / Phone / City");
    config.table = &ReportsProvider::customersTable;
    // Last Order sorts by `last` and writes `lastLabel`, so the order does not depend on how the
    // label spells the date.
    config.columns = {
        emphasised(column(QStringLiteral("Name"), QStringLiteral("name"))),
        column(QStringLiteral("Phone"), QStringLiteral("phone")),
        column(QStringLiteral("City"), QStringLiteral("city")),
        column(QStringLiteral("Total Orders"), QStringLiteral("orders"), Format::integer),
        column(QStringLiteral("Total Spent"), QStringLiteral("spent"), Format::money),
        showing(column(QStringLiteral("Last Order"), QStringLiteral("last")), QStringLiteral("lastLabel")),
    };
    return config;
}

} // namespace

// Builds a new configuration at each call, so a caller may change its copy without affecting
// another screen. The switch has no `default`, which lets the compiler warn when a new report type
// has no case.
ReportScreenConfig ReportScreenConfig::of(ReportType type)
{
    switch (type) {
    case ReportType::sales:
        return sales();
    case ReportType::inventory:
        return inventory();
    case ReportType::purchase:
        return purchases();
    case ReportType::invoice:
        return invoices();
    case ReportType::supplier:
        return suppliers();
    case ReportType::profitLoss:
        return profitLoss();
    case ReportType::customers:
        return customers();
    case ReportType::dailySales:
        return dailySales();
    }
    // Reached only with a value outside the named types, which then gets the sales report.
    return sales();
}

// A missing value does not fail: it becomes an empty string as text, "0" as an integer, the
// provider's wording of a zero amount as money and "0.0%" as a percentage.
QString ReportScreenConfig::write(Format format, const QVariant& value)
{
    switch (format) {
    case Format::text:
        return value.toString();
    case Format::integer:
        return QString::number(value.toLongLong());
    case Format::money:
        return ReportsProvider::money(value.toDouble());
    case Format::percent:
        // A margin field must hold 25 for a quarter, not 0.25, since nothing is multiplied on the
        // way.
        return percent(value.toDouble());
    }
    // Only a format outside the enumeration gets here; it is written as plain text.
    return value.toString();
}
