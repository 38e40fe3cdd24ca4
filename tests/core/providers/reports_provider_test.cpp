/*
 * Runs ReportsProvider over rows written to the database and compares what it shows, exports and
 * packs. A test writes its shop first, then gives the provider a date range, which loads the
 * lists, and opens a report so that it is computed before its rows and figures are read. One shop
 * is small and worked out by hand; another holds more invoices than kBackgroundSortRows, so that a
 * first sort by a new column goes to a worker thread. For that one the expected order comes from a
 * second provider whose filters were set before it loaded.
 */
#include "core/providers/reports_provider.h"

#include "core/models/date_text.h"
#include "core/session_events.h"
#include "support/await.h"
#include "support/report_shop.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QThreadPool>

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace report_shop;

// Undefined leaves the key out of the line, while a null value would be written as null, so a case
// can tell a missing field from an empty one. The product id is always null, which leaves the name
// as the link to a product, and the price is always 0, so amounts can come only from the total.
QJsonObject lineOf(const QJsonValue& name, const QJsonValue& quantity, const QJsonValue& total,
                   const QString& type = QStringLiteral("product"), const QJsonValue& cost = QJsonValue::Undefined)
{
    QJsonObject line{{QStringLiteral("productId"), QJsonValue()},
                     {QStringLiteral("price"), 0},
                     {QStringLiteral("lineDiscount"), 0},
                     {QStringLiteral("type"), type}};
    if (!name.isUndefined())
        line.insert(QStringLiteral("productName"), name);
    if (!quantity.isUndefined())
        line.insert(QStringLiteral("quantity"), quantity);
    if (!total.isUndefined())
        line.insert(QStringLiteral("total"), total);
    if (!cost.isUndefined())
        line.insert(QStringLiteral("cost"), cost);
    return line;
}

// An instant of local time written as UTC text, the way orders filled from the server are stored.
QString utcText(const QDateTime& local)
{
    return dates::toIso(local.toUTC());
}

// The hand-computed shop: range 1 to 10 March 2026.
Rows shop()
{
    const QJsonValue none = QJsonValue::Undefined;
    Rows rows;
    // Five of the six orders lie in the range: 100 + 50 + 1,000 + 120 + 150 = 1,420, the sales
    // total the cards expect. ORD6 has no lines, so it counts as an order, an invoice and revenue
    // but gives no product row.
    rows.orders = {
        // The first instant of the range; a well-formed line stored in the derived lines.
        order(QStringLiteral("ORD1"), QStringLiteral("2026-03-01T00:00:00.000"), 100,
              json({lineOf(QStringLiteral("Tea"), 2, 100)}), QStringLiteral("Cash"), QStringLiteral("completed"),
              QStringLiteral("Ali Khan")),
        // Half a second into the last second of the range; a number quantity with a fraction.
        order(QStringLiteral("ORD2"), QStringLiteral("2026-03-10T23:59:59.500"), 50,
              json({lineOf(QStringLiteral("TEA"), 2.7, 50)}), QStringLiteral("JazzCash"), QStringLiteral("PAID"),
              QStringLiteral("ALI KHAN ")),
        // The next day: outside.
        order(QStringLiteral("ORD3"), QStringLiteral("2026-03-11T00:00:00.000"), 999,
              json({lineOf(QStringLiteral("Tea"), 100, 999)}), QStringLiteral("Cash"), QStringLiteral("completed"),
              QStringLiteral("Ali Khan")),
        // Stored in UTC; text quantities and totals; a transfer that cost 980 of its 1000.
        order(QStringLiteral("ORD4"), utcText(QDateTime(QDate(2026, 3, 7), QTime(12, 0), Qt::LocalTime)), 1000,
              json({lineOf(QStringLiteral("Transfer"), QStringLiteral("3"), QStringLiteral("1000"),
                           QStringLiteral("transfer"), 980),
                    lineOf(QStringLiteral("Çay"), QStringLiteral("2.7"), 20), lineOf(QStringLiteral("çay"), 1, 30)}),
              QStringLiteral("Card"), QStringLiteral("pending"), QStringLiteral("Walk in Customer"), 7),
        // A load that cost 90 of its 100; a line without a quantity; no customer name.
        order(QStringLiteral("ORD5"), QStringLiteral("2026-03-05T09:00:00"), 120,
              json({lineOf(QStringLiteral("Jazz Load"), 1, 100, QStringLiteral("load"), 90),
                    lineOf(QStringLiteral("Biscuit"), none, 20)}),
              QStringLiteral("EasyPaisa"), QStringLiteral("Completed"), QVariant()),
        order(QStringLiteral("ORD6"), QStringLiteral("2026-03-02T10:00:00.000"), 150, QStringLiteral("[]"),
              QStringLiteral("cash"), QStringLiteral("hold"), QStringLiteral("Zed ")),
    };
    // The numbers are stock, low-stock limit, purchase price and sale price. Stock values are 5 *
    // 50 + 0 + 20 * 8 - 2 * 10 = 390, and only T1 counts as low, since 5 is not above its limit
    // while 0 and -2 are out of stock. T2 is the later of the two names that differ only in case,
    // so it supplies the code, category and cost of the tea row.
    rows.products = {
        product(QStringLiteral("T1"), QStringLiteral("Tea"), QStringLiteral("Drinks"), 5, 5, 30, 50),
        product(QStringLiteral("T2"), QStringLiteral("TEA"), QStringLiteral("drinks"), 0, 2, 40, 60),
        product(QStringLiteral("B1"), QStringLiteral("Biscuit"), QStringLiteral("Snacks"), 20, 5, 5, 8),
        product(QStringLiteral("C1"), QStringLiteral("Cola"), QStringLiteral("Drinks"), -2, 0, 4, 10),
    };
    // The creation dates fall from row to row, so newest first is also the order written here. Bob
    // has no server id and is found by his local id, Carl by 9001, and the two Acme entries differ
    // only in case to show that the first one takes a purchase matched by name.
    rows.suppliers = {
        party(QStringLiteral("Bob"), QStringLiteral("Stone"), QStringLiteral("0300"), QStringLiteral("Lahore"),
              QStringLiteral("2026-01-04T00:00:00.000"), QVariant(), QStringLiteral("bob@gmail.com")),
        party(QStringLiteral("Carl"), QStringLiteral("Fox"), QStringLiteral("0301"), QStringLiteral("Karachi"),
              QStringLiteral("2026-01-03T00:00:00.000"), 9001),
        party(QStringLiteral("ACME"), QStringLiteral("traders"), QStringLiteral("0302"), QStringLiteral("Multan"),
              QStringLiteral("2026-01-02T00:00:00.000")),
        party(QStringLiteral("Acme"), QStringLiteral("Traders"), QStringLiteral("0303"), QStringLiteral("Multan"),
              QStringLiteral("2026-01-01T00:00:00.000")),
    };
    // The supplier report also adds up purchases outside the range, 300 + 500 + 70 = 870, whereas
    // the purchase report keeps only PO-1, the one dated inside it.
    rows.purchases = {
        // Supplier 1 is Bob's local id; whatever name was typed.
        purchase(QStringLiteral("PO-1"), 1, QStringLiteral("Robert"), QStringLiteral("2026-03-10T23:59:59"), 300, 100,
                 200, QStringLiteral("Pending"), QStringLiteral("2026-01-03T00:00:00.000")),
        // Carl's server id; dated the day after the range.
        purchase(QStringLiteral("PO-2"), 9001, QStringLiteral("Acme"), QStringLiteral("2026-03-11T00:00:00"), 500, 500,
                 0, QStringLiteral("Received"), QStringLiteral("2026-01-02T00:00:00.000")),
        // No supplier has 777: credited by name, to the first of the two Acme Traders only.
        purchase(QStringLiteral("PO-3"), 777, QStringLiteral("acme traders"), QStringLiteral("2026-02-01T10:00:00"), 70,
                 0, 70, QStringLiteral("Pending"), QStringLiteral("2026-01-01T00:00:00.000")),
    };
    // Sara and Zed have no last name, so their full names are shown with a trailing space;
    // matching them to orders trims it.
    rows.customers = {
        party(QStringLiteral("Ali"), QStringLiteral("Khan"), QStringLiteral("0311"), QStringLiteral("Lahore"),
              QStringLiteral("2026-01-03T00:00:00.000")),
        party(QStringLiteral("Sara"), QString(), QStringLiteral("0312"), QStringLiteral("Quetta"),
              QStringLiteral("2026-01-02T00:00:00.000")),
        party(QStringLiteral("Zed"), QString(), QStringLiteral("0313"), QStringLiteral("Sukkur"),
              QStringLiteral("2026-01-01T00:00:00.000")),
    };
    return rows;
}

// Makes a row one string, which keeps the expected tables short; it works as long as no cell holds
// a bar itself.
QStringList joined(const QList<QStringList>& rows)
{
    QStringList texts;
    for (const QStringList& row : rows)
        texts << row.join(QLatin1Char('|'));
    return texts;
}

// A name not listed here falls through to the customers report, as it does in typeOf and cardsOf,
// so a new report needs an entry in all three.
QStringList rowsOf(const ReportsProvider& p, const QString& report)
{
    if (report == QLatin1String("sales"))
        return joined(p.salesExportRows());
    if (report == QLatin1String("daily"))
        return joined(p.dailySalesExportRows());
    if (report == QLatin1String("inventory"))
        return joined(p.inventoryExportRows());
    if (report == QLatin1String("invoice"))
        return joined(p.invoiceExportRows());
    if (report == QLatin1String("pl"))
        return joined(p.profitLossExportRows());
    if (report == QLatin1String("purchase"))
        return joined(p.purchaseExportRows());
    if (report == QLatin1String("supplier"))
        return joined(p.supplierExportRows());
    return joined(p.customersExportRows());
}

ReportType typeOf(const QString& report)
{
    const QHash<QString, ReportType> types = {
        {QStringLiteral("sales"), ReportType::sales},         {QStringLiteral("daily"), ReportType::dailySales},
        {QStringLiteral("inventory"), ReportType::inventory}, {QStringLiteral("invoice"), ReportType::invoice},
        {QStringLiteral("pl"), ReportType::profitLoss},       {QStringLiteral("purchase"), ReportType::purchase},
        {QStringLiteral("supplier"), ReportType::supplier},   {QStringLiteral("customers"), ReportType::customers}};
    return types.value(report, ReportType::customers);
}

QString cardsOf(const ReportsProvider& p, const QString& report)
{
    const auto m = &ReportsProvider::money;
    if (report == QLatin1String("sales"))
        return QStringList{m(p.salesTotalAmount()), QString::number(p.salesTotalOrders()),
                           QString::number(p.salesTotalCustomers()), QString::number(p.salesUnitsSold())}
            .join(QLatin1Char('|'));
    // The average divides by the days that have sales, not by the length of the range: 1,420 / 5 =
    // 284, although the range spans ten days.
    if (report == QLatin1String("daily"))
        return QStringList{QString::number(p.dailySalesDaysCovered()), p.dailySalesBestDay(),
                           m(p.dailySalesAveragePerDay())}
            .join(QLatin1Char('|'));
    if (report == QLatin1String("inventory"))
        return QStringList{QString::number(p.inventoryTotalProducts()), QString::number(p.inventoryLowStockCount()),
                           m(p.inventoryTotalStockValue())}
            .join(QLatin1Char('|'));
    // Paid adds the completed and paid invoices whatever their case, 100 + 50 + 120 = 270; the
    // pending and held ones, 1,000 + 150, are outstanding.
    if (report == QLatin1String("invoice"))
        return QStringList{QString::number(p.invoiceTotalCount()), m(p.invoiceTotalPaid()), m(p.invoiceOutstanding())}
            .join(QLatin1Char('|'));
    // Cost is 160 for four TEA at 40, 980 for the transfer and 90 for the load, 1,230 in all. That
    // leaves 190, or 13.4% of 1,420. A line with no product and no cost of its own, such as Çay,
    // costs 0.
    if (report == QLatin1String("pl"))
        return QStringList{m(p.salesTotalAmount()), m(p.plCogs()), m(p.plGrossProfit()),
                           QString::number(p.plGrossMargin(), 'f', 1) + QLatin1Char('%')}
            .join(QLatin1Char('|'));
    if (report == QLatin1String("purchase"))
        return QStringList{QString::number(p.purchaseTotalCount()), m(p.purchaseTotalAmount()), m(p.purchaseTotalDue())}
            .join(QLatin1Char('|'));
    if (report == QLatin1String("supplier"))
        return QStringList{QString::number(p.supplierTotalCount()), m(p.supplierTotalPurchased())}.join(
            QLatin1Char('|'));
    // Revenue is 100 + 50 + 1,000 + 150 = 1,300: the walk-in order counts, the 120 of the order
    // without a name does not. Ali Khan and Zed both spent 150, so the top spender is whichever
    // stands first in the current order.
    return QStringList{QString::number(p.customersTotalCount()), m(p.customersTotalRevenue()), p.customersTopSpender()}
        .join(QLatin1Char('|'));
}

struct ReportCase
{
    const char* label;
    QString report;
    QString search;
    QStringList sorts; // setSort calls, in order
    QString category;
    QStringList rows; // export rows, '|'-joined
    // The report's figures, joined in the order cardsOf writes them.
    QString cards;
};

class ReportsProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        write(shop());
        // Times inside the day are passed; the provider widens them to whole days, without which
        // ORD1 at midnight and ORD2 at 23:59:59.500 would drop out.
        await(provider.setDateRange(QDateTime(QDate(2026, 3, 1), QTime(15, 0)),
                                    QDateTime(QDate(2026, 3, 10), QTime(8, 0))));
        // A fatal failure here keeps the test body from running on reports that were not computed.
        ASSERT_TRUE(openEveryReport(provider));
    }

    ReportsProvider provider;
};

} // namespace

TEST_F(ReportsProviderTest, EveryReportGivesTheHandComputedRowsAndCards)
{
    // In the first case TEA gets 2 from ORD1 and 2.7 cut to 2 from ORD2, so 4, and 100 + 50 = 150;
    // the spelling is that of ORD2, the newer order. A quantity stored as text counts when it is
    // whole, so "3" gives 3 but "2.7" gives 0, and a missing one gives 0 as well. Units are then 4
    // + 3 + 1 + 1 + 0 = 9. In the daily case JazzCash lands in the cash column because the word
    // holds cash, while EasyPaisa lands in neither column.
    const QList<ReportCase> cases = {
        {"sales: case pairs merge under the first spelling met, newest order first; lenient quantities",
         QStringLiteral("sales"),
         {},
         {},
         {},
         {QStringLiteral("T2|TEA|Brand T2|drinks|4|150.00|0"), QStringLiteral("-|Transfer|-|-|3|1,000.00|0"),
          QStringLiteral("-|Çay|-|-|1|50.00|0"), QStringLiteral("-|Jazz Load|-|-|1|100.00|0"),
          QStringLiteral("B1|Biscuit|Brand B1|Snacks|0|20.00|20")},
         QStringLiteral("1,420.00|5|5|9")},
        {"sales: a search narrows the rows and the units, not the other cards",
         QStringLiteral("sales"),
         QStringLiteral(" ÇAY"),
         {},
         {},
         {},
         QStringLiteral("1,420.00|5|5|0")},
        {"sales: the hyphen of an unmatched product is searchable",
         QStringLiteral("sales"),
         QStringLiteral("-"),
         {},
         {},
         {QStringLiteral("-|Transfer|-|-|3|1,000.00|0"), QStringLiteral("-|Çay|-|-|1|50.00|0"),
          QStringLiteral("-|Jazz Load|-|-|1|100.00|0")},
         QStringLiteral("1,420.00|5|5|5")},
        {"sales: sorted by amount, descending on the second tap",
         QStringLiteral("sales"),
         {},
         {QStringLiteral("soldAmount"), QStringLiteral("soldAmount")},
         {},
         {QStringLiteral("-|Transfer|-|-|3|1,000.00|0"), QStringLiteral("T2|TEA|Brand T2|drinks|4|150.00|0"),
          QStringLiteral("-|Jazz Load|-|-|1|100.00|0"), QStringLiteral("-|Çay|-|-|1|50.00|0"),
          QStringLiteral("B1|Biscuit|Brand B1|Snacks|0|20.00|20")},
         QStringLiteral("1,420.00|5|5|9")},
        {"daily: payment buckets by what the method holds; newest day first",
         QStringLiteral("daily"),
         {},
         {},
         {},
         {QStringLiteral("10 Mar 2026|1|50.00|50.00|0.00"), QStringLiteral("07 Mar 2026|1|1,000.00|0.00|1,000.00"),
          QStringLiteral("05 Mar 2026|1|120.00|0.00|0.00"), QStringLiteral("02 Mar 2026|1|150.00|150.00|0.00"),
          QStringLiteral("01 Mar 2026|1|100.00|100.00|0.00")},
         QStringLiteral("5|07 Mar 2026|284.00")},
        {"daily: a sort key left by another report keeps the days in place",
         QStringLiteral("daily"),
         QStringLiteral("0"),
         {QStringLiteral("soldQty")},
         {},
         {QStringLiteral("10 Mar 2026|1|50.00|50.00|0.00"), QStringLiteral("07 Mar 2026|1|1,000.00|0.00|1,000.00"),
          QStringLiteral("05 Mar 2026|1|120.00|0.00|0.00"), QStringLiteral("02 Mar 2026|1|150.00|150.00|0.00"),
          QStringLiteral("01 Mar 2026|1|100.00|100.00|0.00")},
         QStringLiteral("5|07 Mar 2026|284.00")},
        {"daily: the figures follow the searched days",
         QStringLiteral("daily"),
         QStringLiteral("01 mar"),
         {},
         {},
         {QStringLiteral("01 Mar 2026|1|100.00|100.00|0.00")},
         QStringLiteral("1|01 Mar 2026|100.00")},
        {"inventory: status, stock value and categories",
         QStringLiteral("inventory"),
         {},
         {},
         {},
         {QStringLiteral("T1|Tea|Drinks|Brand T1|5|50.00|250.00|Low Stock"),
          QStringLiteral("T2|TEA|drinks|Brand T2|0|60.00|0.00|Out of Stock"),
          QStringLiteral("B1|Biscuit|Snacks|Brand B1|20|8.00|160.00|In Stock"),
          QStringLiteral("C1|Cola|Drinks|Brand C1|-2|10.00|-20.00|Out of Stock")},
         QStringLiteral("4|1|390.00")},
        {"inventory: category exactly and a search; the cards stay",
         QStringLiteral("inventory"),
         QStringLiteral("TEA"),
         {},
         QStringLiteral("Drinks"),
         {QStringLiteral("T1|Tea|Drinks|Brand T1|5|50.00|250.00|Low Stock")},
         QStringLiteral("4|1|390.00")},
        {"inventory: a category no longer offered counts as All; status sorts as text",
         QStringLiteral("inventory"),
         {},
         {QStringLiteral("status")},
         QStringLiteral("Gone"),
         {QStringLiteral("B1|Biscuit|Snacks|Brand B1|20|8.00|160.00|In Stock"),
          QStringLiteral("T1|Tea|Drinks|Brand T1|5|50.00|250.00|Low Stock"),
          QStringLiteral("T2|TEA|drinks|Brand T2|0|60.00|0.00|Out of Stock"),
          QStringLiteral("C1|Cola|Drinks|Brand C1|-2|10.00|-20.00|Out of Stock")},
         QStringLiteral("4|1|390.00")},
        {"invoice: completed and paid in any case are paid; walk-in shown",
         QStringLiteral("invoice"),
         {},
         {},
         {},
         {QStringLiteral("ORD2|ALI KHAN |10 Mar 2026|50.00|JazzCash|PAID"),
          QStringLiteral("ORD4|Walk in Customer|07 Mar 2026|1,000.00|Card|pending"),
          QStringLiteral("ORD5|Walk in Customer|05 Mar 2026|120.00|EasyPaisa|Completed"),
          QStringLiteral("ORD6|Zed |02 Mar 2026|150.00|cash|hold"),
          QStringLiteral("ORD1|Ali Khan|01 Mar 2026|100.00|Cash|completed")},
         QStringLiteral("5|270.00|1,150.00")},
        {"invoice: date sorts by time, oldest first",
         QStringLiteral("invoice"),
         QStringLiteral("walk"),
         {QStringLiteral("date")},
         {},
         {QStringLiteral("ORD5|Walk in Customer|05 Mar 2026|120.00|EasyPaisa|Completed"),
          QStringLiteral("ORD4|Walk in Customer|07 Mar 2026|1,000.00|Card|pending")},
         QStringLiteral("5|270.00|1,150.00")},
        {"profit and loss: service lines cost what checkout wrote, others the later product's price",
         QStringLiteral("pl"),
         {},
         {},
         {},
         {QStringLiteral("TEA|4|150.00|160.00|-10.00|-6.7%"), QStringLiteral("Transfer|3|1,000.00|980.00|20.00|2.0%"),
          QStringLiteral("Çay|1|50.00|0.00|50.00|100.0%"), QStringLiteral("Jazz Load|1|100.00|90.00|10.00|10.0%"),
          QStringLiteral("Biscuit|0|20.00|0.00|20.00|100.0%")},
         QStringLiteral("1,420.00|1,230.00|190.00|13.4%")},
        {"profit and loss: a search narrows the rows only",
         QStringLiteral("pl"),
         QStringLiteral("load"),
         {},
         {},
         {QStringLiteral("Jazz Load|1|100.00|90.00|10.00|10.0%")},
         QStringLiteral("1,420.00|1,230.00|190.00|13.4%")},
        {"purchase: the purchase date decides, both ends of the day",
         QStringLiteral("purchase"),
         {},
         {},
         {},
         {QStringLiteral("PO-1|Robert|10 Mar 2026|300.00|100.00|200.00|Pending")},
         QStringLiteral("1|300.00|200.00")},
        {"supplier: by id, server id, else the first full name; never twice",
         QStringLiteral("supplier"),
         {},
         {},
         {},
         {QStringLiteral("Bob Stone|0300|bob@gmail.com|Lahore|300.00|200.00"),
          QStringLiteral("Carl Fox|0301||Karachi|500.00|0.00"), QStringLiteral("ACME traders|0302||Multan|70.00|70.00"),
          QStringLiteral("Acme Traders|0303||Multan|0.00|0.00")},
         QStringLiteral("4|870.00")},
        {"supplier: a search for gmail",
         QStringLiteral("supplier"),
         QStringLiteral("gmail"),
         {},
         {},
         {QStringLiteral("Bob Stone|0300|bob@gmail.com|Lahore|300.00|200.00")},
         QStringLiteral("4|870.00")},
        {"customers: names matched trimmed and case-folded; walk-in only in the revenue",
         QStringLiteral("customers"),
         {},
         {},
         {},
         {QStringLiteral("Ali Khan|0311|Lahore|2|150.00|10 Mar 2026"), QStringLiteral("Sara |0312|Quetta|0|0.00|-"),
          QStringLiteral("Zed |0313|Sukkur|1|150.00|02 Mar 2026")},
         QStringLiteral("3|1,300.00|Ali Khan")},
        {"customers: of equal spenders the first in the current order",
         QStringLiteral("customers"),
         {},
         {QStringLiteral("name"), QStringLiteral("name")},
         {},
         {QStringLiteral("Zed |0313|Sukkur|1|150.00|02 Mar 2026"), QStringLiteral("Sara |0312|Quetta|0|0.00|-"),
          QStringLiteral("Ali Khan|0311|Lahore|2|150.00|10 Mar 2026")},
         QStringLiteral("3|1,300.00|Zed ")},
        {"customers: a search keeping only customers without orders",
         QStringLiteral("customers"),
         QStringLiteral("sara"),
         {},
         {},
         {QStringLiteral("Sara |0312|Quetta|0|0.00|-")},
         QStringLiteral("3|1,300.00|-")},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A provider per case, so that no search, sort key or category is carried over from the
        // case before.
        ReportsProvider p;
        await(p.setDateRange(provider.range()->start, provider.range()->end));
        p.setSearch(c.search);
        // Naming the same key twice turns the direction round: soldAmount once sorts ascending,
        // twice descending.
        for (const QString& key : c.sorts)
            p.setSort(key);
        // Gone is passed as it is, although no product has it; the provider then shows the rows as
        // for All.
        if (!c.category.isEmpty())
            p.setInventoryCategory(c.category);
        // The range's load computed the sales report; this one is computed when it is opened.
        ASSERT_TRUE(openReport(p, typeOf(c.report)));
        EXPECT_EQ(rowsOf(p, c.report), c.rows);
        EXPECT_EQ(cardsOf(p, c.report), c.cards);
        EXPECT_FALSE(p.error().has_value());
    }
}

TEST_F(ReportsProviderTest, TheRangeRunsToTheLastMillisecondOfItsEndDay)
{
    EXPECT_EQ(provider.range()->start, QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::LocalTime));
    // An end on the whole second 23:59:59 would lose ORD2, made half a second later.
    EXPECT_EQ(provider.range()->end, QDateTime(QDate(2026, 3, 10), QTime(23, 59, 59, 999), Qt::LocalTime));
    // Categories keep their case, so Drinks and drinks are two entries, unlike product names,
    // which merge when only the case differs.
    EXPECT_EQ(provider.categories(), (QStringList{QStringLiteral("All"), QStringLiteral("Drinks"),
                                                  QStringLiteral("drinks"), QStringLiteral("Snacks")}));
}

TEST_F(ReportsProviderTest, AnOvertakenLoadWritesNothingAndATakeoverForgetsEverything)
{
    ReportsProvider p;
    // Starts a load of 11 March, which holds one order, and overtakes it at once with a range
    // holding five. If the first load still wrote its result, the count below would be 1.
    auto first = p.setDateRange(QDateTime(QDate(2026, 3, 11), QTime(0, 0)), QDateTime(QDate(2026, 3, 11), QTime(0, 0)));
    auto second = p.setDateRange(QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
    // The newer load is awaited first and the older one last, so a late write would have had its
    // chance before the checks.
    await(std::move(second));
    await(std::move(first));
    EXPECT_EQ(p.salesTotalOrders(), 5);
    EXPECT_FALSE(p.isLoading());

    p.setSearch(QStringLiteral("tea"));
    p.setSort(QStringLiteral("name"));
    // The holder has to be empty as soon as this call returns, since nothing is awaited before the
    // checks.
    SessionEvents::instance().announceTenantDataReset();
    EXPECT_EQ(p.salesTotalOrders(), 0);
    EXPECT_EQ(p.inventoryTotalProducts(), 0);
    EXPECT_TRUE(p.search().isEmpty());
    EXPECT_TRUE(p.sortKey().isEmpty());
    EXPECT_EQ(p.categories(), QStringList{QStringLiteral("All")});
}

TEST(ReportsProviderProducts, ALongProductListReadInPartsMatchesTheLaterOfTwoSameNames)
{
    // Thirty thousand products are read in several parts at once; "Tea" stands at the start and,
    // as "TEA", at the end: the later one names the row's product.
    Rows rows;
    // FIRST costs 10, LAST 12 and Milk 4, so the cost shows which tea was matched: 12 + 4 = 16
    // with the later one, 14 with the first.
    rows.products = {product(QStringLiteral("FIRST"), QStringLiteral("Tea"), QStringLiteral("Drinks"), 1, 0, 10, 20),
                     product(QStringLiteral("MILK"), QStringLiteral("Milk"), QStringLiteral("Dairy"), 2, 0, 4, 10)};
    for (int i = 0; i < 30'000; ++i)
        rows.products.append(product(QStringLiteral("P%1").arg(i), QStringLiteral("Item %1").arg(i),
                                     QStringLiteral("Misc"), 0, 0, 1, 2));
    rows.products.append(product(QStringLiteral("LAST"), QStringLiteral("TEA"), QStringLiteral("Hot"), 3, 0, 12, 20));
    // The line says tea in lower case, which neither product does; the row keeps the line's
    // spelling and takes code, category and stock from LAST.
    rows.orders = {order(QStringLiteral("O1"), QStringLiteral("2026-03-05T10:00:00.000"), 30,
                         json({lineOf(QStringLiteral("tea"), 1, 20), lineOf(QStringLiteral("Milk"), 1, 10)}),
                         QStringLiteral("Cash"), QStringLiteral("completed"), QVariant())};
    write(rows);

    ReportsProvider provider;
    await(provider.setDateRange(QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 10), QTime(0, 0))));
    ASSERT_TRUE(openReport(provider, ReportType::sales));
    ASSERT_TRUE(openReport(provider, ReportType::profitLoss));
    EXPECT_EQ(rowsOf(provider, QStringLiteral("sales")),
              (QStringList{QStringLiteral("LAST|tea|Brand LAST|Hot|1|20.00|3"),
                           QStringLiteral("MILK|Milk|Brand MILK|Dairy|1|10.00|2")}));
    EXPECT_EQ(provider.plCogs(), 16.0);
}

TEST(ReportsProviderMoney, IsEnglishWhateverTheLocale)
{
    // Keeps the default locale to put it back at the end. The checks in between are EXPECT, not
    // ASSERT, so a mismatch cannot leave the German default behind for later tests.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ReportsProvider::money(1234.5), QStringLiteral("1,234.50"));
    EXPECT_EQ(ReportsProvider::money(0), QStringLiteral("0.00"));
    EXPECT_EQ(ReportsProvider::money(-50), QStringLiteral("-50.00"));
    // Rounds to zero cents and must lose its minus sign.
    EXPECT_EQ(ReportsProvider::money(-0.001), QStringLiteral("0.00"));
    QLocale::setDefault(previous);
}

TEST(ReportsProviderMoney, WritesWhatEnglishFormattingOfTheWholeCentsWrites)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    // llround takes halves away from zero and yields an integer, so -0.001 and -0.0 become plain 0
    // and no minus sign is left in front of 0.00. An amount of 0.005 becomes one cent.
    const auto expected = [](double amount) {
        return english.toString(double(std::llround(amount * 100.0)) / 100.0, 'f', 2);
    };
    for (const double amount : {0.004, 0.005, -0.005, 0.01, 0.1, 0.99, 9.999, 99.995, 999.99, 1000.0, -1000.0,
                                12345.678, 999999.995, 1234567.89, -98765432.1, 1e12 + 0.25, -0.0})
        EXPECT_EQ(ReportsProvider::money(amount), expected(amount)) << amount;
    // A fixed seed gives the same amounts in each run, so a mismatch can be repeated.
    QRandomGenerator random(20261218);
    for (int i = 0; i < 5000; ++i) {
        // A value from -0.5 up to 0.5 times a power of ten from 1 to 1,000,000,000, so both signs
        // and sizes up to half a billion can occur.
        const double amount = (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(10));
        ASSERT_EQ(ReportsProvider::money(amount), expected(amount)) << amount;
    }
}

TEST_F(ReportsProviderTest, AListThatCannotBeReadIsNamedAndTheOthersStillLoad)
{
    const DbHandle db = await(DatabaseService::instance().database());
    // Renaming the tables makes reading them fail while the others stay intact. The set-up had
    // already loaded both lists, so the zeros below also show that a failed read does not keep the
    // old rows.
    await(db->run([](QSqlDatabase& connection) {
        sql::exec(connection, QStringLiteral("ALTER TABLE customers RENAME TO customers_gone"));
        sql::exec(connection, QStringLiteral("ALTER TABLE purchases RENAME TO purchases_gone"));
    }));
    await(provider.loadAll());
    openEveryReport(provider);
    EXPECT_EQ(provider.error(), QStringLiteral("Could not load: purchases, customers. Please try again."));
    EXPECT_EQ(provider.customersTotalCount(), 0);
    EXPECT_EQ(provider.purchaseTotalCount(), 0);
    EXPECT_EQ(provider.supplierTotalCount(), 4);
    // The suppliers are still listed, but what was bought from them comes from the purchases,
    // which could not be read.
    EXPECT_EQ(provider.supplierTotalPurchased(), 0);
    EXPECT_EQ(provider.salesTotalOrders(), 5);
    EXPECT_EQ(provider.inventoryTotalProducts(), 4);
    EXPECT_FALSE(provider.isLoading());
}

TEST_F(ReportsProviderTest, EveryReportPacksItsTitleRowsSummaryAndFileBase)
{
    struct BundleCase
    {
        ReportType type;
        QString title;
        QString fileBase;
        QString summary;
        // Zero-based positions of the columns that hold figures, such as 4, 5 and 6 for the
        // quantity, amount and stock of the sales report.
        QSet<int> numberColumns;
    };
    // Listed in the order of reportType::all(), which the loop checks position by position.
    const QList<BundleCase> cases = {
        {ReportType::sales,
         QStringLiteral("Sales Report"),
         QStringLiteral("sales_report"),
         QStringLiteral("5 products \u2022 Sales 1,420.00"),
         {4, 5, 6}},
        {ReportType::inventory,
         QStringLiteral("Inventory Report"),
         QStringLiteral("inventory_report"),
         QString::number(provider.inventoryTable().size()) + QStringLiteral(" products \u2022 Stock value ") +
             ReportsProvider::money(provider.inventoryTotalStockValue()),
         {4, 5, 6}},
        {ReportType::purchase,
         QStringLiteral("Purchase Report"),
         QStringLiteral("purchase_report"),
         QString::number(provider.purchaseTotalCount()) + QStringLiteral(" purchases \u2022 Total ") +
             ReportsProvider::money(provider.purchaseTotalAmount()),
         {3, 4, 5}},
        {ReportType::invoice,
         QStringLiteral("Invoice Report"),
         QStringLiteral("invoice_report"),
         QStringLiteral("5 invoices \u2022 Paid ") + ReportsProvider::money(provider.invoiceTotalPaid()),
         {3}},
        {ReportType::supplier,
         QStringLiteral("Supplier Report"),
         QStringLiteral("supplier_report"),
         QStringLiteral("4 suppliers \u2022 Purchased ") + ReportsProvider::money(provider.supplierTotalPurchased()),
         {4, 5}},
        {ReportType::profitLoss,
         QStringLiteral("Profit & Loss"),
         QStringLiteral("profit_loss"),
         QStringLiteral("Revenue 1,420.00 \u2022 Gross profit ") +
             ReportsProvider::money(provider.salesTotalAmount() - provider.plCogs()),
         {1, 2, 3, 4, 5}},
        {ReportType::customers,
         QStringLiteral("Customers Report"),
         QStringLiteral("customers_report"),
         QString::number(provider.customersTotalCount()) + QStringLiteral(" customers \u2022 Revenue ") +
             ReportsProvider::money(provider.customersTotalRevenue()),
         {3, 4}},
        {ReportType::dailySales,
         QStringLiteral("Daily Sales Summary"),
         QStringLiteral("daily_sales_summary"),
         QStringLiteral("5 days \u2022 Avg/day 284.00"),
         {1, 2, 3, 4}},
    };
    // A report type added to all() fails here until it has a case; the equal sizes also keep the
    // at(i) below within bounds.
    ASSERT_EQ(cases.size(), reportType::all().size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const BundleCase& c = cases.at(i);
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(reportType::all().at(i), c.type);
        const ReportBundle bundle = provider.reportBundle(c.type);
        EXPECT_EQ(bundle.title, c.title);
        EXPECT_EQ(bundle.fileBase, c.fileBase);
        EXPECT_EQ(bundle.summary, c.summary);
        EXPECT_EQ(bundle.numberColumns, c.numberColumns);
        for (int column : c.numberColumns)
            EXPECT_LT(column, bundle.headers.size());
    }
    EXPECT_EQ(provider.reportBundle(ReportType::sales).rows, provider.salesExportRows());
    EXPECT_EQ(provider.reportBundle(ReportType::dailySales).headers, ReportsProvider::dailySalesHeaders());
    // The packed rows follow the filters in force.
    provider.setSearch(QStringLiteral("biscuit"));
    EXPECT_EQ(provider.reportBundle(ReportType::sales).rows,
              QList<QStringList>{QStringLiteral("B1|Biscuit|Brand B1|Snacks|0|20.00|20").split(u'|')});
    // The row count follows the search, 1 instead of 5, but the sales figure stays at the whole
    // range's 1,420.
    EXPECT_EQ(provider.reportBundle(ReportType::sales).summary, QStringLiteral("1 products \u2022 Sales 1,420.00"));
}

TEST_F(ReportsProviderTest, PackingOffTheWindowsThreadGivesTheSameBundleAsPackingAtOnce)
{
    auto expectSame = [](const ReportBundle& packed, const ReportBundle& direct) {
        EXPECT_EQ(packed.title, direct.title);
        EXPECT_EQ(packed.headers, direct.headers);
        EXPECT_EQ(packed.rows, direct.rows);
        EXPECT_EQ(packed.summary, direct.summary);
        EXPECT_EQ(packed.fileBase, direct.fileBase);
        EXPECT_EQ(packed.numberColumns, direct.numberColumns);
    };
    // As loaded, then narrowed and sorted descending by name (a column some reports lack).
    for (const bool filtered : {false, true}) {
        if (filtered) {
            provider.setSearch(QStringLiteral("a"));
            // The first call sorts by name ascending and the second turns it to descending.
            provider.setSort(QStringLiteral("name"));
            provider.setSort(QStringLiteral("name"));
        }
        for (ReportType type : reportType::all()) {
            SCOPED_TRACE(reportType::label(type).toStdString() + (filtered ? " filtered" : ""));
            const ReportBundle direct = provider.reportBundle(type);
            // Guards against comparing two empty bundles; under the search a report may rightly
            // have no rows, so it is not asked there.
            if (!filtered) {
                EXPECT_FALSE(direct.rows.isEmpty());
            }
            expectSame(await(provider.packReport(type)), direct);
        }
    }
}

TEST_F(ReportsProviderTest, APackUnderWayKeepsTheRowsArrangedWhenItStarted)
{
    const ReportBundle before = provider.reportBundle(ReportType::sales);
    // The rows are fixed when packReport is called, not when its future completes, so the changes
    // made next must not show in the result.
    auto packing = provider.packReport(ReportType::sales);
    // A keystroke and a new sort while the rows are written change the kept view, not the pack.
    provider.setSearch(QStringLiteral("biscuit"));
    provider.setSort(QStringLiteral("soldQty"));
    const ReportBundle packed = await(std::move(packing));
    EXPECT_EQ(packed.rows, before.rows);
    EXPECT_EQ(packed.summary, before.summary);
    EXPECT_EQ(provider.reportBundle(ReportType::sales).rows.size(), 1);
}

TEST_F(ReportsProviderTest, ASmallReportSortsByANewColumnAtOnce)
{
    ASSERT_TRUE(openReport(provider, ReportType::invoice));
    provider.setSort(QStringLiteral("customer"));
    EXPECT_FALSE(provider.isSorting());
    QStringList customers;
    for (qsizetype i = 0; i < provider.invoiceTable().size(); ++i)
        customers.append(provider.invoiceTable().row(i).cell(1).toString());
    // Case is ignored, but the trailing space is not: Ali Khan comes first because the other
    // spelling has one more character, although ORD2, to which that one belongs, is the newer
    // order.
    EXPECT_EQ(customers,
              (QStringList{QStringLiteral("Ali Khan"), QStringLiteral("ALI KHAN "), QStringLiteral("Walk in Customer"),
                           QStringLiteral("Walk in Customer"), QStringLiteral("Zed ")}));
}

namespace {

// More invoices than a report sorts at once, over 1 to 10 March 2026; customers (in either case)
// and amounts repeat.
Rows bigInvoiceShop(const QString& prefix)
{
    Rows rows;
    // Tied to the constant, so the count stays above the limit if the limit changes. With at least
    // 500 rows and only 400 possible amounts, amounts must repeat, which gives the sort ties to
    // keep in order.
    const int count = int(ReportsProvider::kBackgroundSortRows) + 500;
    const QStringList names = {QStringLiteral("Ali Khan"), QStringLiteral("ali khan"), QStringLiteral("Sara"),
                               QStringLiteral("Zed"), QStringLiteral("BILAL")};
    const QStringList statuses = {QStringLiteral("completed"), QStringLiteral("pending"), QStringLiteral("PAID")};
    for (int i = 0; i < count; ++i) {
        // Row 12, for example, falls on 3 March at 12 * 37 = 444 seconds, which is 00:07:24.
        const QTime time = QTime(0, 0).addSecs((i * 37) % 86400);
        const QString createdOn = QStringLiteral("2026-03-%1T%2")
                                      .arg(1 + i % 10, 2, 10, QLatin1Char('0'))
                                      .arg(time.toString(QStringLiteral("HH:mm:ss.zzz")));
        // Each sixth row has no customer. The others take names by i % 5, and since 5 and 6 share
        // no factor, no name is always the one left out.
        const QVariant customer = i % 6 == 5 ? QVariant() : QVariant(names.at(i % 5));
        // The prefix keeps the numbers of two shops apart, so both can be in the database
        // together. Amounts are quarters from 0 to 99.75: row 1 gives 7919 % 400 = 319, so 79.75.
        rows.orders.append(order(prefix + QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), createdOn,
                                 double((i * 7919) % 400) / 4.0, QStringLiteral("[]"), QStringLiteral("Cash"),
                                 statuses.at(i % 3), customer));
    }
    return rows;
}

QStringList invoiceNumbers(const ReportsProvider& p)
{
    // Invoice numbers are unique, so this list also shows how rows with equal sort keys are
    // placed.
    QStringList numbers;
    for (qsizetype i = 0; i < p.invoiceTable().size(); ++i)
        numbers.append(p.invoiceTable().row(i).cell(0).toString());
    return numbers;
}

// What arranging at once gives: a provider of its own with the filters set before it loads.
struct SettledInvoices
{
    QStringList numbers;
    QList<QStringList> exportRows;
};

SettledInvoices settledInvoices(const ReportsProvider& like, const QString& key, bool ascending, const QString& search)
{
    // Reads the same database as the provider under test, so it has to be called while that still
    // holds the rows to compare with.
    ReportsProvider fresh;
    fresh.setActiveReport(ReportType::invoice);
    // Search and sort key are set while there are no rows, so there is nothing to sort in the
    // background and the load itself arranges the rows.
    fresh.setSearch(search);
    if (!key.isEmpty()) {
        fresh.setSort(key);
        if (!ascending)
            fresh.setSort(key);
    }
    await(fresh.setDateRange(like.range()->start, like.range()->end));
    // If a sort were still running, the numbers below would be in the old order and no measure for
    // the tests.
    EXPECT_FALSE(fresh.isSorting());
    return {invoiceNumbers(fresh), fresh.invoiceExportRows()};
}

// Runs the event loop until the sort under way has ended (its result kept or dropped).
bool awaitBackgroundSort(ReportsProvider& p)
{
    QEventLoop loop;
    // Ends the wait after 30 seconds, so a sort that never finishes fails the test instead of
    // hanging it. The loop is the context of both this timer and the connection below, so neither
    // can fire once the function has returned.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    QObject::connect(&p, &ReportsProvider::changed, &loop, [&] {
        if (!p.isSorting())
            loop.quit();
    });
    // With no sort under way no signal would come, and the loop would run until the timeout.
    if (p.isSorting())
        loop.exec();
    return !p.isSorting();
}

// Keeps every thread of the shared worker pool busy until released: work started meanwhile waits.
class HeldWorkerPool
{
public:
    HeldWorkerPool()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        m_count = pool->maxThreadCount();
        for (int i = 0; i < m_count; ++i) {
            // The tasks capture the shared pointers, not this, so the semaphores stay alive until
            // the last task has passed the gate, even if the object is gone by then.
            pool->start([started = m_started, gate = m_gate] {
                started->release();
                gate->acquire();
            });
        }
        // Waits until all the blocking tasks run, so no thread is free when the constructor
        // returns.
        m_started->acquire(m_count);
    }
    // A copy would open the shared gate a second time in its destructor.
    HeldWorkerPool(const HeldWorkerPool&) = delete;
    HeldWorkerPool& operator=(const HeldWorkerPool&) = delete;
    ~HeldWorkerPool() { release(); }

    void release()
    {
        m_gate->release(m_count);
        // With the count at 0 a second call, such as the destructor's after an explicit release,
        // adds no permits.
        m_count = 0;
    }

private:
    std::shared_ptr<QSemaphore> m_started = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    int m_count = 0;
};

class ReportsProviderBigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        write(bigInvoiceShop(QStringLiteral("INV")));
        provider.setActiveReport(ReportType::invoice);
        await(provider.setDateRange(QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                                    QDateTime(QDate(2026, 3, 10), QTime(0, 0))));
        ASSERT_TRUE(openReport(provider, ReportType::invoice));
        // With fewer rows the sorts would run at once and the checks on isSorting would fail for
        // the wrong reason.
        ASSERT_GE(provider.invoiceTable().computedCount(), ReportsProvider::kBackgroundSortRows);
    }

    ReportsProvider provider;
};

} // namespace

TEST_F(ReportsProviderBigTest, TheFirstSortByANewColumnRunsOnAWorkerAndEndsAsSortingAtOnce)
{
    struct Step
    {
        QString key;
        bool ascending;
        bool inBackground;
    };
    // A text column, its other direction (reversed at once), a number column, then the text one
    // again (its keys were dropped for the numbers').
    const QList<Step> steps = {{QStringLiteral("customer"), true, true},
                               {QStringLiteral("customer"), false, false},
                               {QStringLiteral("amount"), true, true},
                               {QStringLiteral("customer"), true, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE((step.key + (step.ascending ? " ascending" : " descending")).toStdString());
        const QStringList settled = settledInvoices(provider, step.key, step.ascending, QString()).numbers;
        const QStringList before = invoiceNumbers(provider);
        // A new key starts ascending and the same key again flips the direction, so one call per
        // step is enough to reach the direction it names.
        provider.setSort(step.key);
        EXPECT_EQ(provider.sortKey(), step.key);
        EXPECT_EQ(provider.sortAsc(), step.ascending);
        EXPECT_FALSE(provider.isLoading());
        EXPECT_EQ(provider.isSorting(), step.inBackground);
        if (step.inBackground) {
            // Until the worker's order is taken over, the view keeps the previous one.
            EXPECT_EQ(invoiceNumbers(provider), before);
            ASSERT_TRUE(awaitBackgroundSort(provider));
        }
        EXPECT_EQ(invoiceNumbers(provider), settled);
    }
}

TEST_F(ReportsProviderBigTest, KeystrokesAndAFlipDuringTheSortAreHonoured)
{
    // No key is given: while the sort runs, a search has to filter the order shown before, not the
    // new one.
    const QStringList shownByAli = settledInvoices(provider, QString(), true, QStringLiteral("ali")).numbers;
    const QStringList shownByAliK = settledInvoices(provider, QString(), true, QStringLiteral("ali k")).numbers;
    // What must stand at the end: the last key, direction and search, though the sort was started
    // ascending and without a search.
    const QStringList settled =
        settledInvoices(provider, QStringLiteral("customer"), false, QStringLiteral("ali k")).numbers;
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(settled.isEmpty());

    provider.setSort(QStringLiteral("customer"));
    ASSERT_TRUE(provider.isSorting());
    // Typing narrows the order shown before, and sorts nothing at once.
    provider.setSearch(QStringLiteral("ali"));
    EXPECT_TRUE(provider.isSorting());
    EXPECT_EQ(invoiceNumbers(provider), shownByAli);
    // The second call for the same key only turns the direction; the sort under way goes on.
    provider.setSort(QStringLiteral("customer"));
    EXPECT_FALSE(provider.sortAsc());
    provider.setSearch(QStringLiteral("ali k"));
    EXPECT_TRUE(provider.isSorting());
    EXPECT_EQ(invoiceNumbers(provider), shownByAliK);

    ASSERT_TRUE(awaitBackgroundSort(provider));
    EXPECT_EQ(invoiceNumbers(provider), settled);
}

TEST_F(ReportsProviderBigTest, ALoadReplacingTheRowsDuringTheSortLeavesTheLateOrderUnwritten)
{
    const qsizetype before = provider.invoiceTable().computedCount();
    {
        // The sort waits for a worker until the load has replaced the rows.
        HeldWorkerPool held;
        // Queued behind the blocked threads, so it cannot finish before the load does.
        provider.setSort(QStringLiteral("amount"));
        ASSERT_TRUE(provider.isSorting());
        write(bigInvoiceShop(QStringLiteral("NEW")));
        // The load has to finish while the shared pool is blocked, so it must not depend on a free
        // thread there.
        await(provider.loadAll());
        EXPECT_TRUE(provider.isSorting());
        // The new shop was added to the old one, not put in its place, which doubles the rows.
        EXPECT_EQ(provider.invoiceTable().computedCount(), 2 * before);
    }
    // The block's end has let the worker go, but its result is awaited only below. That order was
    // made from the rows before the load, so it must be dropped, and this list is what the view
    // has to keep showing.
    const QStringList arrangedByTheLoad = invoiceNumbers(provider);
    ASSERT_TRUE(awaitBackgroundSort(provider));
    EXPECT_EQ(invoiceNumbers(provider), arrangedByTheLoad);
    EXPECT_EQ(provider.sortKey(), QStringLiteral("amount"));
    EXPECT_EQ(invoiceNumbers(provider), settledInvoices(provider, QStringLiteral("amount"), true, QString()).numbers);
}

TEST_F(ReportsProviderBigTest, WhatNeedsTheFinalRowsDuringTheSortSortsThemAtOnce)
{
    const QString search = QStringLiteral("a");
    // All four are worked out before the first sort starts, so nothing comes between a setSort and
    // the call that has to settle it. The search stays in force from the first part to the last,
    // so each of them uses it.
    const SettledInvoices byCustomer = settledInvoices(provider, QStringLiteral("customer"), false, search);
    const SettledInvoices byAmount = settledInvoices(provider, QStringLiteral("amount"), true, search);
    const SettledInvoices byDate = settledInvoices(provider, QStringLiteral("date"), true, search);
    const SettledInvoices byCustomerAscending = settledInvoices(provider, QStringLiteral("customer"), true, search);

    // A bundle, under a search typed meanwhile and the other direction asked for.
    provider.setSort(QStringLiteral("customer"));
    // Flips to descending while the ascending sort is still running.
    provider.setSort(QStringLiteral("customer"));
    provider.setSearch(search);
    ASSERT_TRUE(provider.isSorting());
    // The bundle cannot wait for the worker, so the rows are sorted within this call; the view
    // read next already has the final order.
    EXPECT_EQ(provider.reportBundle(ReportType::invoice).rows, byCustomer.exportRows);
    EXPECT_EQ(invoiceNumbers(provider), byCustomer.numbers);
    // The worker's result may still arrive afterwards and must change nothing.
    ASSERT_TRUE(awaitBackgroundSort(provider));
    EXPECT_EQ(invoiceNumbers(provider), byCustomer.numbers);

    // A pack.
    provider.setSort(QStringLiteral("amount"));
    ASSERT_TRUE(provider.isSorting());
    EXPECT_EQ(await(provider.packReport(ReportType::invoice)).rows, byAmount.exportRows);
    ASSERT_TRUE(awaitBackgroundSort(provider));
    EXPECT_EQ(invoiceNumbers(provider), byAmount.numbers);

    // An export, and another report named then this one again.
    provider.setSort(QStringLiteral("date"));
    ASSERT_TRUE(provider.isSorting());
    EXPECT_EQ(provider.invoiceExportRows(), byDate.exportRows);
    // The key changes three times with nothing awaited in between; only the last, customer
    // ascending, may decide the order.
    provider.setSort(QStringLiteral("amount"));
    provider.setSort(QStringLiteral("date"));
    provider.setSort(QStringLiteral("customer"));
    ASSERT_TRUE(provider.isSorting());
    // Leaving the report and coming back settles its rows at once; the numbers are read next
    // without waiting.
    provider.setActiveReport(ReportType::dailySales);
    provider.setActiveReport(ReportType::invoice);
    EXPECT_EQ(invoiceNumbers(provider), byCustomerAscending.numbers);
    ASSERT_TRUE(awaitBackgroundSort(provider));
    EXPECT_EQ(invoiceNumbers(provider), byCustomerAscending.numbers);
}
