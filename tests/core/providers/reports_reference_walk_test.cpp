/*
 * Recomputes the provider's reports in a deliberately simple way and checks that both computations
 * give the same rows and cards. `generate` makes a repeatable shop in memory, `write` stores it
 * for the provider, and the `walk...` functions work out each report from the same in-memory rows
 * under a `Filters` value. Results are compared as display texts, in order, so a wrong amount, a
 * missing row and a wrong sort all show as a difference. The shop has to be written before the
 * provider loads, and the in-memory rows must stand in the order the stores list them, because
 * unsorted reports and ties follow that order.
 */
#include "core/providers/reports_provider.h"

#include "core/models/date_text.h"
#include "core/models/order.h"
#include "core/services/order_service.h"
#include "support/await.h"
#include "support/report_shop.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// The reports walked the plain way, row by row from the stored texts, as the rules say, compared
// with what the holder computes over a generated shop full of awkward values.
namespace {

using namespace report_shop;

// Amounts are summed as whole cents and divided only here, so 12345 is handed over as 123.45. The
// provider's own formatter is used on both sides, which means these tests compare amounts and not
// the formatting itself.
QString moneyText(qint64 cents)
{
    return ReportsProvider::money(double(cents) / 100.0);
}

// The locale is fixed so that month names don't follow the machine's settings: 3 March 2026 gives
// "03 Mar 2026". Searches run over this text, so "feb" finds days in February.
QString label(const QDate& day)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QStringLiteral("dd MMM yyyy"));
}

// A row as its export texts, and its sort values by field.
struct WalkRow
{
    // Cells in the column order of the provider's export rows; this is the part the tests compare.
    QStringList texts;
    // Keyed by the names used as sort keys. Counts and amounts must go in as qint64 or double to
    // be ordered as numbers, see `isNumber`.
    QVariantMap values;
};

// One report's outcome: the rows left after search and sort, and the summary figures as texts. The
// tests build the matching list from the provider's getters in the same order, so a new card has
// to be added at the same position on both sides.
struct Walked
{
    QList<WalkRow> rows;
    QStringList cards;
};

// The dates are local calendar days and both ends count. The category is read by the inventory
// walk alone.
struct Filters
{
    QDate first;
    QDate last;
    QString search;
    // The keys a test passes to `setSort`; the walks don't read this list, they go by `sortKey`
    // and `sortAsc`, which the test derives from it.
    QStringList sorts;
    QString category = QStringLiteral("All");
    QString sortKey;
    bool sortAsc = true;
};

// A search of blanks alone lets each row through, but any other search is used untrimmed, so "tea
// " needs the blank to be there too. Lowering both sides also folds non-ASCII letters: "ç" finds
// "ÇAY".
bool matches(const QStringList& texts, const QString& search)
{
    if (search.trimmed().isEmpty())
        return true;
    for (const QString& text : texts)
        if (text.toLower().contains(search.toLower()))
            return true;
    return false;
}

// Just these two types count as numbers. A plain int would be ordered as text, with "10" before
// "9", which is why the walks keep their counts in qint64.
bool isNumber(const QVariant& v)
{
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
}

// Works on its own copy and returns it. The sort has to be stable: rows with equal values keep the
// order the walk gave them, and the comparison with the provider covers that order too.
QList<WalkRow> sorted(QList<WalkRow> rows, const Filters& f)
{
    if (f.sortKey.isEmpty())
        return rows;
    std::stable_sort(rows.begin(), rows.end(), [&](const WalkRow& a, const WalkRow& b) {
        const QVariant x = a.values.value(f.sortKey);
        const QVariant y = b.values.value(f.sortKey);
        int c = 0;
        // Anything but two numbers is compared as lowercased text, so "Drinks" and "drinks" tie. A
        // row without the key counts as "null"; when a report doesn't have the field at all, as
        // with "spent" on the sales report, each pair ties and the order stays as it was.
        if (isNumber(x) && isNumber(y))
            c = x.toDouble() < y.toDouble() ? -1 : (x.toDouble() > y.toDouble() ? 1 : 0);
        else
            c = (x.isValid() ? x.toString().toLower() : QStringLiteral("null"))
                    .compare(y.isValid() ? y.toString().toLower() : QStringLiteral("null"));
        // Descending flips the comparison instead of reversing the list, so ties keep their
        // original order in both directions.
        return f.sortAsc ? c < 0 : c > 0;
    });
    return rows;
}

// `rows.orders` stays in insertion order, while the listing order is kept beside it as positions.
// Appending an order therefore calls for `orderNewestFirst` again, or the walks won't visit it.
struct Shop
{
    Rows rows;
    QList<qsizetype> orderOrder; // positions of the orders newest first, as loaded
};

// Parses a stored time and converts it to local time, since reports count by local day. In a zone
// five hours ahead of UTC, "2026-03-03T22:00:00-0300" is 06:00 on 4 March and belongs to the 4th.
// A text that can't be parsed gives no value.
std::optional<QDateTime> timeOf(const QVariant& text)
{
    const auto parsed = dates::parseIso(text.toString());
    return parsed ? std::optional<QDateTime>(parsed->toLocalTime()) : std::nullopt;
}

// Compares days and not moments, so an order late in the evening of the last day is still in. An
// unreadable time is out of range, which lets callers dereference `timeOf` once this returned
// true.
bool inRange(const QVariant& text, const Filters& f)
{
    const auto time = timeOf(text);
    return time && time->date() >= f.first && time->date() <= f.last;
}

// A missing key and a null column both come back as an empty string. Code that must tell null from
// empty, as for customer names, reads the QVariant itself.
QString s(const QVariantMap& m, const char* key)
{
    return m.value(QLatin1String(key)).toString();
}

struct ProductRef
{
    QVariantMap row;
};

// Inserting an existing key replaces its value, so the last product with a name wins whatever its
// case: the generated products 28 and 29 are "Tea" and "TEA", and 29 is the one kept. Names aren't
// trimmed, so "tea " has an entry of its own.
QHash<QString, QVariantMap> productIndex(const Shop& shop)
{
    QHash<QString, QVariantMap> index;
    for (const QVariantMap& p : shop.rows.products)
        index.insert(s(p, "name").toLower(), p);
    return index;
}

// Sales and profit and loss.
std::pair<Walked, Walked> walkLines(const Shop& shop, const Filters& f)
{
    // What was sold under one name, ignoring case. The quantity is split by where its cost comes
    // from: `plainQty` is costed by the product's purchase price, `costCents` gathers costs the
    // lines brought themselves.
    struct Group
    {
        QString name;
        qint64 qty = 0;
        qint64 cents = 0;
        qint64 plainQty = 0;
        qint64 costCents = 0;
    };
    // Keeps the order in which names first turn up, which a QHash doesn't. This is the row order
    // of an unsorted report.
    QStringList keys;
    QHash<QString, Group> groups;
    qint64 salesCents = 0;
    qint64 orders = 0;
    QSet<QString> customers;
    // Going newest first also decides the spelling shown: if the newest order has "TEA" and older
    // ones "Tea", the row is called "TEA".
    for (qsizetype at : shop.orderOrder) {
        const QVariantMap& o = shop.rows.orders.at(at);
        if (!inRange(o.value(QStringLiteral("createdOn")), f))
            continue;
        ++orders;
        // Sales come from the order totals, not from the lines, so this card needn't equal the sum
        // of the row amounts. Each total is turned into cents before adding, which keeps the sum
        // exact.
        salesCents += toCents(o.value(QStringLiteral("totalAmount")).toDouble());
        const QVariant id = o.value(QStringLiteral("customerId"));
        const QVariant name = o.value(QStringLiteral("customerName"));
        // A customer is told apart by id, else by the name as written, else counted as one shared
        // walk-in. The name is neither trimmed nor lowercased here: "Ali Khan" and "ALI KHAN " are
        // two customers.
        customers.insert(!id.isNull()     ? QString::number(id.toLongLong())
                         : !name.isNull() ? name.toString()
                                          : QStringLiteral("walkin"));
        // Text that isn't JSON and JSON that isn't an array both end up as an empty array. Such an
        // order still counts in the order and sales cards but adds no product row.
        const QJsonArray items = QJsonDocument::fromJson(s(o, "items").toUtf8()).array();
        for (const QJsonValue& element : items) {
            const QJsonObject line = element.toObject();
            const QString lineName = line.value(QStringLiteral("productName")).toString();
            // Covers a line without the name and one with an empty name, as both read as an empty
            // string.
            if (lineName.isEmpty())
                continue;
            const QString key = lineName.toLower();
            if (!groups.contains(key)) {
                keys << key;
                groups[key].name = lineName;
            }
            Group& g = groups[key];
            const qint64 qty = quantityOf(line.value(QStringLiteral("quantity")));
            g.qty += qty;
            g.cents += toCents(totalOf(line.value(QStringLiteral("total"))));
            const QJsonValue type = line.value(QStringLiteral("type"));
            const QJsonValue cost = line.value(QStringLiteral("cost"));
            // A line brings its own cost only if its type is a text other than "product" and its
            // cost is a number. That cost stands for the whole line and isn't multiplied by the
            // quantity. A "load" line without a cost falls to the other branch and is costed like
            // a product.
            if (type.isString() && type.toString() != QLatin1String("product") && cost.isDouble())
                g.costCents += toCents(cost.toDouble());
            else
                g.plainQty += qty;
        }
    }
    const auto products = productIndex(shop);
    QList<WalkRow> sales;
    QList<WalkRow> pl;
    qint64 cogs = 0;
    for (const QString& key : keys) {
        const Group& g = groups.value(key);
        // A name without a product still gets its row, with "-" for the texts, no stock and a unit
        // cost of zero.
        const bool matched = products.contains(key);
        const QVariantMap p = products.value(key);
        const QString sku = matched ? s(p, "sku") : QStringLiteral("-");
        const QString brand = matched ? s(p, "brand") : QStringLiteral("-");
        const QString category = matched ? s(p, "category") : QStringLiteral("-");
        const qint64 instock = matched ? p.value(QStringLiteral("quantity")).toLongLong() : 0;
        // The search is applied after grouping and only decides which rows show. The sales report
        // searches sku, name, brand and category, while profit and loss below looks at the name
        // alone.
        if (matches({sku, g.name, brand, category}, f.search))
            sales.append(
                {{sku, g.name, brand, category, QString::number(g.qty), moneyText(g.cents), QString::number(instock)},
                 {{QStringLiteral("sku"), sku},
                  {QStringLiteral("name"), g.name},
                  {QStringLiteral("brand"), brand},
                  {QStringLiteral("category"), category},
                  {QStringLiteral("soldQty"), g.qty},
                  {QStringLiteral("soldAmount"), double(g.cents) / 100},
                  {QStringLiteral("instock"), instock}}});
        const double unit = matched ? p.value(QStringLiteral("purchasePrice")).toDouble() : 0;
        // Quantity and price are multiplied first and turned into cents once. With a purchase
        // price of 2.50, a plain quantity of 4 and one transfer costing 98.00, the cost is 1000 +
        // 9800 = 10800 cents.
        const qint64 cost = toCents(unit * double(g.plainQty)) + g.costCents;
        // Added before the profit and loss search below, so the cost card also covers rows the
        // search hides.
        cogs += cost;
        // Revenue of 20.00 at a cost of 15.00 gives 25.0%. Without revenue the margin is 0, which
        // avoids dividing by zero.
        const double margin = g.cents > 0 ? double(g.cents - cost) / double(g.cents) * 100 : 0;
        if (matches({g.name}, f.search))
            pl.append({{g.name, QString::number(g.qty), moneyText(g.cents), moneyText(cost), moneyText(g.cents - cost),
                        QString::number(margin, 'f', 1) + QLatin1Char('%')},
                       {{QStringLiteral("name"), g.name},
                        {QStringLiteral("qty"), g.qty},
                        {QStringLiteral("revenue"), double(g.cents) / 100},
                        {QStringLiteral("cost"), double(cost) / 100},
                        {QStringLiteral("profit"), double(g.cents - cost) / 100},
                        {QStringLiteral("margin"), margin}}});
    }
    Walked s1{sorted(sales, f), {}};
    qint64 units = 0;
    // Units are added up from the rows that survived the search, unlike the sales, order and
    // customer cards, which cover the whole range.
    for (const WalkRow& r : s1.rows)
        units += r.values.value(QStringLiteral("soldQty")).toLongLong();
    s1.cards = {moneyText(salesCents), QString::number(orders), QString::number(customers.size()),
                QString::number(units)};
    // Measured against the order totals, as on the sales card, and not against the sum of the row
    // revenues.
    const double grossMargin = salesCents > 0 ? double(salesCents - cogs) / double(salesCents) * 100 : 0;
    Walked p1{sorted(pl, f),
              {moneyText(cogs), moneyText(salesCents - cogs), QString::number(grossMargin, 'f', 1) + QLatin1Char('%')}};
    return {s1, p1};
}

// Daily sales, invoices and customers.
std::tuple<Walked, Walked, Walked> walkOrders(const Shop& shop, const Filters& f)
{
    QList<QDate> days;
    // Per day: order count, total, cash and card, the last three in cents. `operator[]` starts a
    // new day with four zeros.
    QHash<QDate, std::array<qint64, 4>> byDay;
    QList<WalkRow> invoices;
    qint64 paid = 0;
    qint64 outstanding = 0;
    qint64 count = 0;
    // What one customer name bought within the range. `last` is in milliseconds since the epoch,
    // and 0 means no purchase.
    struct Entry
    {
        qint64 orders = 0;
        qint64 cents = 0;
        qint64 last = 0;
    };
    QHash<QString, Entry> agg;
    for (qsizetype at : shop.orderOrder) {
        const QVariantMap& o = shop.rows.orders.at(at);
        if (!inRange(o.value(QStringLiteral("createdOn")), f))
            continue;
        // `inRange` has just parsed the same text, so the optional holds a value here.
        const QDateTime time = *timeOf(o.value(QStringLiteral("createdOn")));
        const qint64 cents = toCents(o.value(QStringLiteral("totalAmount")).toDouble());
        ++count;
        // Has to be asked before `byDay[...]` below, which would create the entry and make the day
        // look known.
        if (!byDay.contains(time.date()))
            days << time.date();
        auto& d = byDay[time.date()];
        d[0] += 1;
        d[1] += cents;
        const QString method = s(o, "paymentMethod").toLower();
        // Cash is tested first and by substring, so "JazzCash" and "CashCard" both count as cash.
        // "EasyPaisa" and an empty method count as neither, so cash and card together can be less
        // than the day's total.
        if (method.contains(QLatin1String("cash")))
            d[2] += cents;
        else if (method.contains(QLatin1String("card")))
            d[3] += cents;
        const QString status = s(o, "status");
        // Case doesn't matter for these two statuses. Anything else, "hold" and an empty status
        // included, is outstanding. Both sums are made before the search, so the invoice cards
        // ignore it.
        if (status.toLower() == QLatin1String("completed") || status.toLower() == QLatin1String("paid"))
            paid += cents;
        else
            outstanding += cents;
        const QVariant name = o.value(QStringLiteral("customerName"));
        // Only a null name is replaced; an empty or blank name is shown as stored.
        const QString customer = name.isNull() ? QStringLiteral("Walk in Customer") : name.toString();
        // The date isn't among the searched texts here, so "feb" narrows the daily report but
        // doesn't find an invoice by its date.
        if (matches({s(o, "orderNumber"), customer, status}, f.search))
            invoices.append(
                {{s(o, "orderNumber"), customer, label(time.date()), moneyText(cents), s(o, "paymentMethod"), status},
                 {{QStringLiteral("invoiceNo"), s(o, "orderNumber")},
                  {QStringLiteral("customer"), customer},
                  {QStringLiteral("date"), time.toMSecsSinceEpoch()},
                  {QStringLiteral("dateLabel"), label(time.date())},
                  {QStringLiteral("amount"), double(cents) / 100},
                  {QStringLiteral("payment"), s(o, "paymentMethod")},
                  {QStringLiteral("status"), status}}});
        // Buyers are joined by trimmed, lowercased name: "Ali Khan", "ALI KHAN " and " ali khan"
        // share one entry. A null name reads as empty and is left out, like a blank one.
        const QString trimmed = name.toString().trimmed();
        if (!trimmed.isEmpty()) {
            Entry& e = agg[trimmed.toLower()];
            ++e.orders;
            e.cents += cents;
            // The maximum is needed because orders are listed by their time text. Texts with
            // different offsets don't sort by moment, so the first order met isn't surely the
            // latest.
            e.last = std::max(e.last, time.toMSecsSinceEpoch());
        }
    }
    QList<WalkRow> daily;
    for (const QDate& day : days) {
        const auto& d = byDay.value(day);
        // The label is the one text searched on this report, and a day the search drops also
        // leaves the cards below.
        if (matches({label(day)}, f.search))
            daily.append({{label(day), QString::number(d[0]), moneyText(d[1]), moneyText(d[2]), moneyText(d[3])},
                          {{QStringLiteral("date"), QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch()},
                           {QStringLiteral("dateLabel"), label(day)},
                           {QStringLiteral("orders"), d[0]},
                           {QStringLiteral("total"), double(d[1]) / 100},
                           {QStringLiteral("cash"), double(d[2]) / 100},
                           {QStringLiteral("card"), double(d[3]) / 100}}});
    }
    // With no sort key chosen, the daily report lists the newest day first. `days` can't be relied
    // on for that, as it follows the text order of times in mixed zones. The change is made on a
    // copy so the other reports keep the caller's filters.
    Filters dailyFilters = f;
    if (f.sortKey.isEmpty()) {
        dailyFilters.sortKey = QStringLiteral("date");
        dailyFilters.sortAsc = false;
    }
    Walked dw{sorted(daily, dailyFilters), {}};
    qint64 sum = 0;
    // Starts below zero so that a day with a total of zero can take the place; the check for `best
    // > 0` then still shows "-" for it.
    qint64 best = -1;
    QString bestLabel = QStringLiteral("-");
    for (const WalkRow& r : dw.rows) {
        const qint64 total = toCents(r.values.value(QStringLiteral("total")).toDouble());
        sum += total;
        // On equal totals the first row wins, so the best day can depend on the sort in force.
        if (total > best) {
            best = total;
            bestLabel = r.texts.at(0);
        }
    }
    // Days covered are the days listed, not the calendar days of the range: 300.00 sold on two
    // days averages 150.00 even in a range of a month. With no rows the average is 0 instead of a
    // division by zero.
    dw.cards = {QString::number(dw.rows.size()), best > 0 ? bestLabel : QStringLiteral("-"),
                ReportsProvider::money(dw.rows.isEmpty() ? 0 : double(sum) / 100 / double(dw.rows.size()))};

    Walked iw{sorted(invoices, f), {QString::number(count), moneyText(paid), moneyText(outstanding)}};

    QList<WalkRow> customers;
    qint64 revenue = 0;
    // Sums each entry once and before the search, including buyers who have no customer row, such
    // as "Walk in Customer".
    for (const Entry& e : std::as_const(agg))
        revenue += e.cents;
    // Rows come from the customer table, so a customer without purchases is listed too. Two
    // customers with the same name both show the full amount of the shared entry, so the rows can
    // add up to more than the revenue card.
    for (const QVariantMap& c : shop.rows.customers) {
        const QString name = s(c, "firstName") + QLatin1Char(' ') + s(c, "lastName");
        // An empty last name leaves "Sara " with a blank at the end: it is trimmed for the lookup
        // but displayed as it is. A name not found gives an entry of zeros, which the next line
        // turns into "-" for the date.
        const Entry e = agg.value(name.trimmed().toLower());
        const QString last = e.last == 0 ? QStringLiteral("-") : label(QDateTime::fromMSecsSinceEpoch(e.last).date());
        if (matches({name, s(c, "phone"), s(c, "city")}, f.search))
            customers.append({{name, s(c, "phone"), s(c, "city"), QString::number(e.orders), moneyText(e.cents), last},
                              {{QStringLiteral("name"), name},
                               {QStringLiteral("phone"), s(c, "phone")},
                               {QStringLiteral("city"), s(c, "city")},
                               {QStringLiteral("orders"), e.orders},
                               {QStringLiteral("spent"), double(e.cents) / 100},
                               {QStringLiteral("last"), e.last},
                               {QStringLiteral("lastLabel"), last}}});
    }
    Walked cw{sorted(customers, f), {}};
    double top = -1;
    QString topName = QStringLiteral("-");
    // Looks only at the rows left by the search, in their sorted order, and the first of several
    // equal amounts wins. The customer count and revenue on the cards don't follow the search.
    for (const WalkRow& r : cw.rows) {
        if (r.values.value(QStringLiteral("spent")).toDouble() > top) {
            top = r.values.value(QStringLiteral("spent")).toDouble();
            topName = r.texts.at(0);
        }
    }
    cw.cards = {QString::number(shop.rows.customers.size()), moneyText(revenue),
                top > 0 ? topName : QStringLiteral("-")};
    return {dw, iw, cw};
}

// Takes the products as they stand: the date range plays no part. Category and search narrow the
// rows, while the three cards cover the whole table.
Walked walkInventory(const Shop& shop, const Filters& f)
{
    // The categories on offer: "All", then each non-empty one as first met. The comparison is
    // case-sensitive, so "Drinks" and "drinks" are two choices.
    QStringList categories{QStringLiteral("All")};
    for (const QVariantMap& p : shop.rows.products)
        if (!s(p, "category").isEmpty() && !categories.contains(s(p, "category")))
            categories << s(p, "category");
    // A category no product has is treated like "All", instead of giving an empty report.
    const bool any = f.category == QLatin1String("All") || !categories.contains(f.category);
    QList<WalkRow> rows;
    qint64 low = 0;
    qint64 value = 0;
    for (const QVariantMap& p : shop.rows.products) {
        const qint64 q = p.value(QStringLiteral("quantity")).toLongLong();
        const qint64 a = p.value(QStringLiteral("quantityAlert")).toLongLong();
        const double price = p.value(QStringLiteral("salePrice")).toDouble();
        // The alert level itself counts as low: 5 in stock with an alert of 5 is "Low Stock", 6 is
        // "In Stock". Zero and negative quantities are out of stock whatever the alert.
        const QString status = q <= 0   ? QStringLiteral("Out of Stock")
                               : q <= a ? QStringLiteral("Low Stock")
                                        : QStringLiteral("In Stock");
        // A negative quantity gives a negative value, which lowers the total: -2 at 10.00 takes
        // 20.00 off.
        const qint64 stock = toCents(double(q) * price);
        // The same limits as "Low Stock" above; products out of stock aren't counted.
        low += (q > 0 && q <= a) ? 1 : 0;
        value += stock;
        if ((any || s(p, "category") == f.category) &&
            matches({s(p, "sku"), s(p, "name"), s(p, "category"), s(p, "brand")}, f.search))
            rows.append({{s(p, "sku"), s(p, "name"), s(p, "category"), s(p, "brand"), QString::number(q),
                          ReportsProvider::money(price), moneyText(stock), status},
                         {{QStringLiteral("sku"), s(p, "sku")},
                          {QStringLiteral("name"), s(p, "name")},
                          {QStringLiteral("category"), s(p, "category")},
                          {QStringLiteral("brand"), s(p, "brand")},
                          {QStringLiteral("quantity"), q},
                          {QStringLiteral("salePrice"), price},
                          {QStringLiteral("stockValue"), double(stock) / 100},
                          {QStringLiteral("status"), status}}});
    }
    return {sorted(rows, f), {QString::number(shop.rows.products.size()), QString::number(low), moneyText(value)}};
}

// Purchases in range, and suppliers credited once each: local id, server id, else first full name.
std::pair<Walked, Walked> walkPurchases(const Shop& shop, const Filters& f)
{
    QList<WalkRow> purchases;
    qint64 count = 0;
    qint64 total = 0;
    qint64 due = 0;
    // The total of purchases of any date, for the supplier card; `total` below holds only those in
    // range.
    qint64 all = 0;
    const QList<QVariantMap>& suppliers = shop.rows.suppliers;
    // Purchased and due cents for the supplier at the same position in `suppliers`.
    QList<std::pair<qint64, qint64>> credited(suppliers.size());
    for (const QVariantMap& p : shop.rows.purchases) {
        const qint64 t = toCents(p.value(QStringLiteral("totalAmount")).toDouble());
        const qint64 d = toCents(p.value(QStringLiteral("dueAmount")).toDouble());
        all += t;
        const qint64 supplierId = p.value(QStringLiteral("supplierId")).toLongLong();
        qsizetype at = -1;
        // Position 0 stands for id 1, so supplier id 7 credits position 6. This holds only while
        // the suppliers stay in the order they were written; reordering them after `write` would
        // credit others.
        for (qsizetype i = 0; i < suppliers.size() && at < 0; ++i)
            if (i + 1 == supplierId)
                at = i; // local ids follow the insertion order
        // Each further pass runs only if the ones before found nobody, so a local id beats a
        // server id even on an earlier row. The null check is needed because a null server id
        // reads as 0 and would match a supplier id of 0.
        for (qsizetype i = 0; i < suppliers.size() && at < 0; ++i)
            if (!suppliers.at(i).value(QStringLiteral("serverId")).isNull() &&
                suppliers.at(i).value(QStringLiteral("serverId")).toLongLong() == supplierId)
                at = i;
        // The full name is compared without trimming: "ZOË " matches a supplier called "Zoë" with
        // an empty last name, whose joined name ends in a blank as well. The first match takes the
        // purchase, so namesakes aren't credited twice.
        for (qsizetype i = 0; i < suppliers.size() && at < 0; ++i)
            if ((s(suppliers.at(i), "firstName") + QLatin1Char(' ') + s(suppliers.at(i), "lastName")).toLower() ==
                s(p, "supplierName").toLower())
                at = i;
        // Credited before the date check, so supplier totals span all dates and don't change with
        // the range.
        if (at >= 0) {
            credited[at].first += t;
            credited[at].second += d;
        }
        if (!inRange(p.value(QStringLiteral("purchaseDate")), f))
            continue;
        // From here on only purchases in range count. The cards are added up before the search is
        // looked at, so it doesn't change them.
        ++count;
        total += t;
        due += d;
        const QDateTime time = *timeOf(p.value(QStringLiteral("purchaseDate")));
        const qint64 paidCents = toCents(p.value(QStringLiteral("paidAmount")).toDouble());
        if (matches({s(p, "reference"), s(p, "supplierName"), s(p, "status")}, f.search))
            purchases.append({{s(p, "reference"), s(p, "supplierName"), label(time.date()), moneyText(t),
                               moneyText(paidCents), moneyText(d), s(p, "status")},
                              {{QStringLiteral("reference"), s(p, "reference")},
                               {QStringLiteral("supplier"), s(p, "supplierName")},
                               {QStringLiteral("date"), time.toMSecsSinceEpoch()},
                               {QStringLiteral("total"), double(t) / 100},
                               {QStringLiteral("paid"), double(paidCents) / 100},
                               {QStringLiteral("due"), double(d) / 100},
                               {QStringLiteral("status"), s(p, "status")}}});
    }
    QList<WalkRow> rows;
    // One row for each supplier who passes the search, with zeros if nothing was credited.
    for (qsizetype i = 0; i < suppliers.size(); ++i) {
        const QVariantMap& sup = suppliers.at(i);
        const QString name = s(sup, "firstName") + QLatin1Char(' ') + s(sup, "lastName");
        if (matches({name, s(sup, "phone"), s(sup, "email"), s(sup, "city")}, f.search))
            rows.append({{name, s(sup, "phone"), s(sup, "email"), s(sup, "city"), moneyText(credited.at(i).first),
                          moneyText(credited.at(i).second)},
                         {{QStringLiteral("name"), name},
                          {QStringLiteral("phone"), s(sup, "phone")},
                          {QStringLiteral("email"), s(sup, "email")},
                          {QStringLiteral("city"), s(sup, "city")},
                          {QStringLiteral("totalPurchased"), double(credited.at(i).first) / 100},
                          {QStringLiteral("due"), double(credited.at(i).second) / 100}}});
    }
    // The supplier card shows the sum of all purchases, including those that matched no supplier,
    // so it can exceed the sum of the rows.
    return {Walked{sorted(purchases, f), {QString::number(count), moneyText(total), moneyText(due)}},
            Walked{sorted(rows, f), {QString::number(suppliers.size()), moneyText(all)}}};
}

// Makes one line of each row, so a failed comparison prints readable rows and also reveals a
// difference in order.
QStringList texts(const QList<WalkRow>& rows)
{
    QStringList all;
    for (const WalkRow& r : rows)
        all << r.texts.join(QLatin1Char('|'));
    return all;
}

// The same for the provider's export rows, with the same separator so that both lists compare
// directly.
QStringList texts(const QList<QStringList>& rows)
{
    QStringList all;
    for (const QStringList& r : rows)
        all << r.join(QLatin1Char('|'));
    return all;
}

// The orders as the store lists them: newest first by text, then the later row.
void orderNewestFirst(Shop& shop)
{
    // Starts from nothing, so it can be called again after an order is appended.
    shop.orderOrder.clear();
    for (qsizetype i = 0; i < shop.rows.orders.size(); ++i)
        shop.orderOrder << i;
    // Compares the stored texts and not the moments: "2026-03-03T12:00:00+05:00" comes before
    // "2026-03-03T09:00:00" here even where it is the earlier moment. Equal texts put the higher
    // position first.
    std::stable_sort(shop.orderOrder.begin(), shop.orderOrder.end(), [&](qsizetype a, qsizetype b) {
        const QString x = s(shop.rows.orders.at(a), "createdOn");
        const QString y = s(shop.rows.orders.at(b), "createdOn");
        return x != y ? x > y : a > b;
    });
}

// A shop of awkward rows: names differing in case (ASCII and not), trailing blanks, quantities
// and totals of every kind, times stored local, in UTC and with offsets, statuses in any case.
// `spread` > 0 makes each line's name one of `spread` numbered variants of the name it picks, for a
// shop of thousands of names.
Shop generate(int spread = 0)
{
    // The fixed seed gives the same rows on each run of a build, so a failure can be repeated.
    // Adding or removing a draw changes everything drawn after it.
    QRandomGenerator random(20260318);
    const auto pick = [&random](const QStringList& from) { return from.at(random.bounded(int(from.size()))); };
    // Ignoring case, the fourteen spellings make ten names: three kinds of "çay" fall together,
    // while "tea " stays apart from "Tea" because of its blank.
    const QStringList names = {QStringLiteral("Tea"),  QStringLiteral("TEA"),       QStringLiteral("tea "),
                               QStringLiteral("Çay"),  QStringLiteral("ÇAY"),       QStringLiteral("çay"),
                               QStringLiteral("Ünlü"), QStringLiteral("ünlü"),      QStringLiteral("Biscuit"),
                               QStringLiteral("Cola"), QStringLiteral("Jazz Load"), QStringLiteral("Transfer"),
                               QStringLiteral("Soap"), QStringLiteral("Rice 5kg")};
    const QStringList people = {
        QStringLiteral("Ali Khan"), QStringLiteral("ALI KHAN "), QStringLiteral(" ali khan"),
        QStringLiteral("Zoë Ünal"), QStringLiteral("ZOË ÜNAL"),  QStringLiteral("Walk in Customer"),
        QStringLiteral("Sara "),    QStringLiteral("  "),        QStringLiteral("Bilal Shah")};
    Shop shop;
    for (int i = 0; i < 3000; ++i) {
        QJsonArray items;
        const int lines = random.bounded(5);
        for (int l = 0; l < lines; ++l) {
            QJsonObject line{{QStringLiteral("price"), 1}, {QStringLiteral("lineDiscount"), 0}};
            // One line in ten on average has no name at all and one has an empty name; the walk
            // must skip both kinds.
            const int shape = random.bounded(10);
            if (shape != 0) {
                QString name = shape == 1 ? QString() : pick(names);
                // The number is added after the picked name, so case variants with the same number
                // still join: "Tea 7" and "TEA 7" are one. No product has such a name, so these
                // rows show "-" for sku, brand and category.
                if (spread > 0 && !name.isEmpty())
                    name += QStringLiteral(" %1").arg(random.bounded(spread));
                line.insert(QStringLiteral("productName"), name);
            }
            const int q = random.bounded(12);
            // The whole table is built for each line, so its draws are used up whichever entry `q`
            // picks.
            const QJsonValue quantities[] = {QJsonValue(random.bounded(1, 9)),
                                             QJsonValue(2.7),
                                             QJsonValue(-1.5),
                                             QJsonValue(QStringLiteral("3")),
                                             QJsonValue(QStringLiteral(" 4 ")),
                                             QJsonValue(QStringLiteral("2.7")),
                                             QJsonValue(QStringLiteral("x")),
                                             QJsonValue(QStringLiteral("+2")),
                                             QJsonValue(),
                                             QJsonValue(true),
                                             QJsonValue(random.bounded(1, 4)),
                                             QJsonValue(random.bounded(1, 4))};
            // Choice 8 leaves the quantity out altogether, which is a different case from storing
            // a null.
            if (q != 8)
                line.insert(QStringLiteral("quantity"), quantities[q]);
            // Holds a full amount and not cents, despite the name: from 0.01 to 4999.99.
            const double cents = double(random.bounded(1, 500000)) / 100.0;
            const int t = random.bounded(8);
            // Totals come as text with two decimals, as text with a comma, not at all, or, in five
            // cases of eight, as a plain number.
            if (t == 0)
                line.insert(QStringLiteral("total"), QString::number(cents, 'f', 2));
            else if (t == 1)
                line.insert(QStringLiteral("total"), QStringLiteral("12,5"));
            else if (t != 2)
                line.insert(QStringLiteral("total"), cents);
            // Only "transfer" lines bring a cost of their own, 98% of the drawn amount. "load"
            // lines have a type but no cost, and one case in six has no type, so both ways of
            // costing in `walkLines` are used.
            const int type = random.bounded(6);
            if (type == 0) {
                line.insert(QStringLiteral("type"), QStringLiteral("transfer"));
                line.insert(QStringLiteral("cost"), cents * 0.98);
            } else if (type == 1) {
                line.insert(QStringLiteral("type"), QStringLiteral("load"));
            } else if (type != 2) {
                line.insert(QStringLiteral("type"), QStringLiteral("product"));
            }
            items.append(line);
        }
        // Mostly well-formed lines, as checkout writes them; some orders hold junk.
        const int itemsShape = random.bounded(20);
        const QString itemsText = itemsShape == 0   ? QStringLiteral("not json")
                                  : itemsShape == 1 ? QStringLiteral("{}")
                                                    : json(items);
        // Any moment from 1 January to 30 April 2026, as 119 days after 1 January is 30 April.
        // Tests that want the full shop use a range that spans these days.
        const QDateTime local(QDate(2026, 1, 1).addDays(random.bounded(120)),
                              QTime(0, 0).addMSecs(random.bounded(86400000)), Qt::LocalTime);
        const int zone = random.bounded(10);
        // The zoned forms name the same moment as the local one, up to the dropped milliseconds,
        // but with other digits. This is what makes the text order differ from the time order.
        QString createdOn = dates::toIso(local);
        if (zone == 0)
            createdOn = dates::toIso(local.toUTC());
        else if (zone == 1)
            createdOn = local.toOffsetFromUtc(5 * 3600).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz+05:00"));
        else if (zone == 2)
            createdOn = local.toOffsetFromUtc(-3 * 3600).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss-0300"));
        else if (zone == 3)
            createdOn = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        // 0 to 8 pick one of the nine names; 9 to 11 have none, and of these only 10 gets a
        // customer id. That gives orders known by name, by id and by neither.
        const int who = random.bounded(12);
        shop.rows.orders.append(order(
            QStringLiteral("ORD%1").arg(i), createdOn, double(random.bounded(0, 900000)) / 100.0, itemsText,
            pick({QStringLiteral("Cash"), QStringLiteral("JazzCash"), QStringLiteral("card"),
                  QStringLiteral("EasyPaisa"), QString(), QStringLiteral("CashCard")}),
            pick({QStringLiteral("completed"), QStringLiteral("COMPLETED"), QStringLiteral("Paid"),
                  QStringLiteral("pending"), QStringLiteral("hold"), QString()}),
            who >= 9 ? QVariant() : QVariant(people.at(who)), who == 10 ? QVariant(random.bounded(1, 5)) : QVariant()));
    }
    const QStringList categories = {QStringLiteral("Drinks"), QStringLiteral("drinks"), QString(),
                                    QStringLiteral("Snacks")};
    // Forty products over fourteen names repeat names on purpose for the lookup, whose last entry
    // wins. Quantities run from -2 to 29 and alerts from 0 to 9, so each stock status can occur.
    for (int i = 0; i < 40; ++i)
        shop.rows.products.append(product(QStringLiteral("SKU%1").arg(i), names.at(i % names.size()),
                                          categories.at(i % categories.size()), random.bounded(-2, 30),
                                          random.bounded(0, 10), double(random.bounded(0, 5000)) / 100.0,
                                          double(random.bounded(0, 9000)) / 100.0));
    const QStringList firsts = {QStringLiteral("Acme"), QStringLiteral("ACME"), QStringLiteral("Zoë"),
                                QStringLiteral("Bob")};
    const QStringList lasts = {QStringLiteral("Traders"), QStringLiteral("traders"), QString(), QStringLiteral("Ünal")};
    // Suppliers are created a day apart, so reversing the list below puts the newest first. Each
    // third one has a server id: 1000, 1003 and so on up to 1027.
    for (int i = 0; i < 30; ++i) {
        const QString created = dates::toIso(QDateTime(QDate(2025, 1, 1).addDays(i), QTime(9, 0)));
        shop.rows.suppliers.append(party(firsts.at(i % 4), lasts.at((i / 4) % 4), QStringLiteral("03%1").arg(i),
                                         pick({QStringLiteral("Lahore"), QStringLiteral("Multan")}), created,
                                         i % 3 == 0 ? QVariant(1000 + i) : QVariant(),
                                         i % 2 ? QVariant(QStringLiteral("s%1@gmail.com").arg(i)) : QVariant()));
        shop.rows.customers.append(
            party(pick({QStringLiteral("Ali"), QStringLiteral("ali"), QStringLiteral("Zoë"), QStringLiteral("Sara")}),
                  pick({QStringLiteral("Khan"), QStringLiteral("KHAN"), QString(), QStringLiteral("Ünal")}),
                  QStringLiteral("04%1").arg(i), QStringLiteral("Quetta"), created));
    }
    for (int i = 0; i < 400; ++i) {
        const QDateTime date(QDate(2026, 1, 1).addDays(random.bounded(120)),
                             QTime(0, 0).addSecs(random.bounded(86400)));
        const int by = random.bounded(4);
        // A quarter of the purchases on average use a local id from 1 to 30 and a quarter one of
        // the server ids. The others get 5000, which belongs to nobody, so they can be credited
        // only by name.
        const qint64 supplierId = by == 0 ? random.bounded(1, 31) : by == 1 ? 1000 + 3 * random.bounded(10) : 5000;
        shop.rows.purchases.append(purchase(
            QStringLiteral("PO-%1").arg(i), supplierId,
            pick({QStringLiteral("acme traders"), QStringLiteral("ZOË "), QStringLiteral("Bob Ünal"),
                  QStringLiteral("Nobody")}),
            dates::toIso(date), double(random.bounded(0, 100000)) / 100.0, double(random.bounded(0, 1000)) / 100.0,
            double(random.bounded(0, 50000)) / 100.0, pick({QStringLiteral("Pending"), QStringLiteral("Received")}),
            dates::toIso(QDateTime(QDate(2025, 6, 1), QTime(0, 0)).addSecs(i * 60))));
    }
    // The stores' orders: newest first by text, then id; suppliers, customers and purchases the same.
    std::reverse(shop.rows.suppliers.begin(), shop.rows.suppliers.end());
    std::reverse(shop.rows.customers.begin(), shop.rows.customers.end());
    // Comes after the orders are complete, since it records their positions.
    orderNewestFirst(shop);
    return shop;
}

} // namespace

// Crosses three ranges, six searches, eight sortings and two categories, 288 combinations, on a
// single provider whose search, sort and category carry over from one to the next. For each
// combination compared, rows and cards are checked report by report.
TEST(ReportsReferenceWalk, TheKeptReportsEqualAPlainWalkOfTheRules)
{
    Shop shop = generate();
    write(shop.rows);
    // Purchases are listed newest created first: the walk takes them in that order.
    std::reverse(shop.rows.purchases.begin(), shop.rows.purchases.end());

    // The whole generated period, eleven days within it, and a single day, where both ends are the
    // same date.
    const QList<std::pair<QDate, QDate>> ranges = {{QDate(2026, 1, 1), QDate(2026, 4, 30)},
                                                   {QDate(2026, 2, 10), QDate(2026, 2, 20)},
                                                   {QDate(2026, 3, 3), QDate(2026, 3, 3)}};
    const QStringList searches = {QString(),
                                  QStringLiteral("ç"),
                                  QStringLiteral(" "),
                                  QStringLiteral("TEA"),
                                  QStringLiteral("ali"),
                                  QStringLiteral("feb")};
    // A key given twice stands for descending order, once for ascending. Most keys exist on some
    // reports only; on the others the rows must keep their unsorted order.
    const QList<QStringList> sortings = {{},
                                         {QStringLiteral("name")},
                                         {QStringLiteral("soldQty"), QStringLiteral("soldQty")},
                                         {QStringLiteral("date")},
                                         {QStringLiteral("spent"), QStringLiteral("spent")},
                                         {QStringLiteral("status")},
                                         {QStringLiteral("orders")},
                                         {QStringLiteral("due")}};
    const QStringList categories = {QStringLiteral("All"), QStringLiteral("drinks")};

    ReportsProvider provider;
    for (const auto& [first, last] : ranges) {
        // The start is at noon and the end at one in the morning, so for the single-day range the
        // end lies before the start. The walk counts whole days, and the provider has to do the
        // same to agree.
        await(provider.setDateRange(QDateTime(first, QTime(12, 0)), QDateTime(last, QTime(1, 0))));
        ASSERT_TRUE(openEveryReport(provider));
        ASSERT_FALSE(provider.error().has_value());
        if (first == QDate(2026, 1, 1)) {
            // The generated shop reaches every path: both line sources, zoned times, service costs.
            EXPECT_GT(provider.invoiceTotalCount(), 2900);
            EXPECT_GE(provider.salesTable().computedCount(), 9);
            EXPECT_GT(provider.supplierTable().computedCount(), 0);
        }
        for (const QString& search : searches) {
            for (const QStringList& sorts : sortings) {
                for (const QString& category : categories) {
                    SCOPED_TRACE(QStringLiteral("%1..%2 search '%3' sort %4 category %5")
                                     .arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate), search,
                                          sorts.join(QLatin1Char(',')), category)
                                     .toStdString());
                    Filters f{first, last, search, sorts, category};
                    // The holder's sort state is shared: bring it to the same key and direction.
                    provider.setSearch(search);
                    provider.setInventoryCategory(category);
                    // Nothing here takes a sort key away again, so the unsorted case is compared
                    // only while the provider has no key. The empty entry therefore has to come
                    // first in `sortings`.
                    if (sorts.isEmpty()) {
                        if (!provider.sortKey().isEmpty())
                            continue;
                    } else {
                        // Repeats the same key until the direction fits as well. It relies on
                        // `setSort` changing the direction when the key is already chosen;
                        // otherwise the loop wouldn't end.
                        while (provider.sortKey() != sorts.first() || provider.sortAsc() != (sorts.size() % 2 == 1))
                            provider.setSort(sorts.first());
                        f.sortKey = sorts.first();
                        f.sortAsc = sorts.size() % 2 == 1;
                    }
                    const auto [sales, pl] = walkLines(shop, f);
                    // A report is arranged by the filters when it becomes the one on display.
                    provider.setActiveReport(ReportType::sales);
                    EXPECT_EQ(texts(provider.salesExportRows()), texts(sales.rows));
                    // The provider's amounts go through the same formatting as the walk's cards,
                    // so the comparison is made on what a user would read and not on raw doubles.
                    EXPECT_EQ((QStringList{ReportsProvider::money(provider.salesTotalAmount()),
                                           QString::number(provider.salesTotalOrders()),
                                           QString::number(provider.salesTotalCustomers()),
                                           QString::number(provider.salesUnitsSold())}),
                              sales.cards);
                    provider.setActiveReport(ReportType::profitLoss);
                    EXPECT_EQ(texts(provider.profitLossExportRows()), texts(pl.rows));
                    EXPECT_EQ((QStringList{ReportsProvider::money(provider.plCogs()),
                                           ReportsProvider::money(provider.plGrossProfit()),
                                           QString::number(provider.plGrossMargin(), 'f', 1) + QLatin1Char('%')}),
                              pl.cards);
                    const auto [daily, invoices, customers] = walkOrders(shop, f);
                    provider.setActiveReport(ReportType::dailySales);
                    EXPECT_EQ(texts(provider.dailySalesExportRows()), texts(daily.rows));
                    EXPECT_EQ(
                        (QStringList{QString::number(provider.dailySalesDaysCovered()), provider.dailySalesBestDay(),
                                     ReportsProvider::money(provider.dailySalesAveragePerDay())}),
                        daily.cards);
                    provider.setActiveReport(ReportType::invoice);
                    EXPECT_EQ(texts(provider.invoiceExportRows()), texts(invoices.rows));
                    EXPECT_EQ((QStringList{QString::number(provider.invoiceTotalCount()),
                                           ReportsProvider::money(provider.invoiceTotalPaid()),
                                           ReportsProvider::money(provider.invoiceOutstanding())}),
                              invoices.cards);
                    provider.setActiveReport(ReportType::customers);
                    EXPECT_EQ(texts(provider.customersExportRows()), texts(customers.rows));
                    EXPECT_EQ((QStringList{QString::number(provider.customersTotalCount()),
                                           ReportsProvider::money(provider.customersTotalRevenue()),
                                           provider.customersTopSpender()}),
                              customers.cards);
                    // The range in `f` has no effect on these rows, so they must come out the same
                    // for each of the three ranges.
                    const Walked inventory = walkInventory(shop, f);
                    provider.setActiveReport(ReportType::inventory);
                    EXPECT_EQ(texts(provider.inventoryExportRows()), texts(inventory.rows));
                    EXPECT_EQ((QStringList{QString::number(provider.inventoryTotalProducts()),
                                           QString::number(provider.inventoryLowStockCount()),
                                           ReportsProvider::money(provider.inventoryTotalStockValue())}),
                              inventory.cards);
                    const auto [purchases, suppliers] = walkPurchases(shop, f);
                    provider.setActiveReport(ReportType::purchase);
                    EXPECT_EQ(texts(provider.purchaseExportRows()), texts(purchases.rows));
                    EXPECT_EQ((QStringList{QString::number(provider.purchaseTotalCount()),
                                           ReportsProvider::money(provider.purchaseTotalAmount()),
                                           ReportsProvider::money(provider.purchaseTotalDue())}),
                              purchases.cards);
                    provider.setActiveReport(ReportType::supplier);
                    EXPECT_EQ(texts(provider.supplierExportRows()), texts(suppliers.rows));
                    EXPECT_EQ((QStringList{QString::number(provider.supplierTotalCount()),
                                           ReportsProvider::money(provider.supplierTotalPurchased())}),
                              suppliers.cards);
                    // Ends the test after the first combination that fails, so one wrong rule
                    // doesn't print its difference for hundreds of others.
                    if (HasFailure())
                        return;
                }
            }
        }
    }
}

// Follows one provider through changes of range, search and report, checking which reports are
// current at each step and that the rows shown belong to the latest filters.
TEST(ReportsReferenceWalk, AReportOpenedLaterIsComputedForTheFiltersInForce)
{
    Shop shop = generate();
    write(shop.rows);
    // The two ranges share 1 to 15 March but differ at both ends, so rows left over from one would
    // show up against the other. Search and sort stay empty by default.
    const Filters first{QDate(2026, 2, 1), QDate(2026, 3, 15)};
    const Filters second{QDate(2026, 3, 1), QDate(2026, 3, 31)};
    // Hands back the pending work without waiting for it, which lets two changes of range overlap
    // further down.
    const auto apply = [](ReportsProvider& provider, const Filters& f) {
        return provider.setDateRange(QDateTime(f.first, QTime(9, 0)), QDateTime(f.last, QTime(9, 0)));
    };

    // A range applied on the invoices computes them alone; the customers are computed when they
    // are opened, with the search typed meanwhile.
    ReportsProvider provider;
    provider.setActiveReport(ReportType::invoice);
    await(apply(provider, first));
    EXPECT_TRUE(provider.isCurrent(ReportType::invoice));
    EXPECT_FALSE(provider.isCurrent(ReportType::customers));
    EXPECT_FALSE(provider.isCurrent(ReportType::sales));
    EXPECT_EQ(texts(provider.invoiceExportRows()), texts(std::get<1>(walkOrders(shop, first)).rows));
    provider.setSearch(QStringLiteral("ali"));
    ASSERT_TRUE(openReport(provider, ReportType::customers));
    Filters searched = first;
    searched.search = QStringLiteral("ali");
    EXPECT_EQ(texts(provider.customersExportRows()), texts(std::get<2>(walkOrders(shop, searched)).rows));
    // Back on the invoices: the search narrows the rows kept for them, nothing is read again.
    provider.setActiveReport(ReportType::invoice);
    // Checked right after the switch, with nothing awaited in between, so a read started by the
    // switch would show here.
    EXPECT_FALSE(provider.isLoading());
    EXPECT_EQ(texts(provider.invoiceExportRows()), texts(std::get<1>(walkOrders(shop, searched)).rows));

    // A new range on the customers leaves the other reports stale; the sales report opened next
    // is computed for the new range.
    provider.setSearch(QString());
    // The customers report has to be on display before the range changes, as it is then the one
    // computed with it.
    provider.setActiveReport(ReportType::customers);
    await(apply(provider, second));
    EXPECT_FALSE(provider.isCurrent(ReportType::invoice));
    ASSERT_TRUE(openReport(provider, ReportType::sales));
    EXPECT_EQ(texts(provider.salesExportRows()), texts(walkLines(shop, second).first.rows));
    ASSERT_TRUE(openReport(provider, ReportType::profitLoss));
    EXPECT_EQ(texts(provider.profitLossExportRows()), texts(walkLines(shop, second).second.rows));

    // Two ranges applied at once: the first, overtaken, writes nothing.
    auto overtaken = apply(provider, first);
    // Started before the first has been awaited, so both are under way together.
    auto newest = apply(provider, second);
    await(std::move(newest));
    // The overtaken one is awaited too, so that a late write from it would have happened before
    // the checks below.
    await(std::move(overtaken));
    EXPECT_FALSE(provider.isLoading());
    EXPECT_EQ(texts(provider.profitLossExportRows()), texts(walkLines(shop, second).second.rows));

    // A sale stored after the load shows at the next load, in the rows and the cards.
    OrderService& store = OrderService::instance();
    await(store.init());
    // Three at 5 without discount make 15, in agreement with the order total given below.
    QJsonArray items{QJsonObject{{QStringLiteral("productName"), QStringLiteral("Late Tea")},
                                 {QStringLiteral("quantity"), 3},
                                 {QStringLiteral("price"), 5},
                                 {QStringLiteral("lineDiscount"), 0},
                                 {QStringLiteral("total"), 15}}};
    // 20 March lies in the second range, which is the one in force, so the order must be counted
    // after the next load.
    const QVariantMap late = order(QStringLiteral("LATE-1"), QStringLiteral("2026-03-20T10:00:00.000"), 15, json(items),
                                   QStringLiteral("Cash"), QStringLiteral("completed"), QStringLiteral("Ali Khan"));
    await(store.addOrder(Order::fromMap(late)));
    const qint64 ordersBefore = provider.salesTotalOrders();
    provider.setActiveReport(ReportType::sales);
    // Showing the report again doesn't pick up the new order; the figures stay as loaded until
    // `loadAll`.
    EXPECT_EQ(provider.salesTotalOrders(), ordersBefore);
    await(provider.loadAll());
    const DbHandle db = await(DatabaseService::instance().database());
    // The row is read back from the database instead of using `late`, so the walk works from the
    // values as stored.
    shop.rows.orders.append(await(db->run([](QSqlDatabase& c) {
        return sql::select(c, QStringLiteral("SELECT * FROM orders WHERE orderNumber = 'LATE-1'")).first();
    })));
    // The appended order isn't in the position list yet; rebuilding it puts the order in its place
    // among those of 20 March.
    orderNewestFirst(shop);
    const auto [sales, pl] = walkLines(shop, second);
    EXPECT_EQ(texts(provider.salesExportRows()), texts(sales.rows));
    EXPECT_EQ(QString::number(provider.salesTotalOrders()), sales.cards.at(1));
    // Ensures the order was really added: the comparison with the walk alone would also hold if
    // neither side had it.
    EXPECT_EQ(provider.salesTotalOrders(), ordersBefore + 1);
}

TEST(ReportsReferenceWalk, ThousandsOfNamesGiveTheRowsOfAPlainWalk)
{
    // Enough names that the rows are made and merged in several pieces at once, over a range of
    // eight months read in its most parts (the orders fill the middle ones).
    Shop shop = generate(1000);
    write(shop.rows);
    std::reverse(shop.rows.purchases.begin(), shop.rows.purchases.end());
    const QDate first(2025, 10, 1);
    const QDate last(2026, 5, 31);

    ReportsProvider provider;
    await(provider.setDateRange(QDateTime(first, QTime(12, 0)), QDateTime(last, QTime(1, 0))));
    ASSERT_TRUE(openEveryReport(provider));
    ASSERT_FALSE(provider.error().has_value());
    // The 3000 orders have two lines on average and four fifths of the lines have a name, which
    // leaves enough different names even after the orders with junk items. Without this check a
    // smaller shop could pass unnoticed.
    EXPECT_GT(provider.salesTable().computedCount(), 3000);
    // The unsorted pass comes first because the provider has no sort key yet; afterwards one is
    // set and stays.
    for (const QStringList& sorts : QList<QStringList>{{}, {QStringLiteral("name")}}) {
        SCOPED_TRACE(sorts.join(QLatin1Char(',')).toStdString());
        Filters f{first, last, QString(), sorts, QStringLiteral("All")};
        if (!sorts.isEmpty()) {
            // A single call is enough here: the key is new to this provider, so the order is
            // expected to be ascending, as `f` says.
            provider.setSort(sorts.first());
            f.sortKey = sorts.first();
            f.sortAsc = true;
        }
        const auto [sales, pl] = walkLines(shop, f);
        provider.setActiveReport(ReportType::sales);
        EXPECT_EQ(texts(provider.salesExportRows()), texts(sales.rows));
        provider.setActiveReport(ReportType::profitLoss);
        EXPECT_EQ(texts(provider.profitLossExportRows()), texts(pl.rows));
        EXPECT_EQ(
            (QStringList{ReportsProvider::money(provider.plCogs()), ReportsProvider::money(provider.plGrossProfit()),
                         QString::number(provider.plGrossMargin(), 'f', 1) + QLatin1Char('%')}),
            pl.cards);
    }
}
