#include "core/providers/report_reading.h"

#include "core/logging.h"
#include "core/models/date_text.h"
#include "core/services/database/sql.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSqlQuery>

#include <cmath>
#include <utility>

namespace reportReading {
namespace {

// Times are stored as ISO-8601 text: local time without a zone (its text order is its time order),
// or, for rows filled from the server, UTC with "Z" or an offset. The zoned ones are compared by
// their instant; SQLite reads "+HH:MM" only, so "+HHMM" gets its colon first.
QString zoned(const QString& column)
{
    return QStringLiteral("(substr(%1, -1) = 'Z' OR %1 GLOB '*T*[+-][0-9][0-9]:[0-9][0-9]' OR "
                          "%1 GLOB '*T*[+-][0-9][0-9][0-9][0-9]')")
        .arg(column);
}

QString epochMs(const QString& column)
{
    return QStringLiteral("CAST(ROUND((julianday(CASE WHEN %1 GLOB '*T*[+-][0-9][0-9][0-9][0-9]' THEN "
                          "substr(%1, 1, length(%1) - 2) || ':' || substr(%1, -2) ELSE %1 END) - 2440587.5) * "
                          "86400000.0) AS INTEGER)")
        .arg(column);
}

QString isoDay(const QDate& day)
{
    return day.toString(Qt::ISODate);
}

qint64 midnightMs(const QDate& day)
{
    return QDateTime(day, QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

// Local times of stored texts, read fast: a year of orders falls on a few hundred days, so each
// day's midnight and label are worked out once. A zoned text, an unusual form or a day with a
// clock change takes the full reading.
class LocalTimes
{
public:
    struct Moment
    {
        QDate day;
        qint64 ms = 0;
        bool valid = false;
    };

    Moment read(const QString& text)
    {
        if (text.size() >= 16 && text.size() <= 23 && text.at(10) == QLatin1Char('T') && plainTime(text)) {
            const Day& day = dayOf(QStringView(text).left(10));
            if (day.uniform) {
                const int hours = digits(text, 11, 2);
                const int minutes = digits(text, 14, 2);
                const int seconds = text.size() >= 19 ? digits(text, 17, 2) : 0;
                int millis = 0;
                if (text.size() > 20) {
                    const QString fraction = text.mid(20).leftJustified(3, QLatin1Char('0'));
                    millis = fraction.toInt();
                }
                if (hours < 24 && minutes < 60 && seconds < 60)
                    return {day.date, day.midnight + ((hours * 60 + minutes) * 60 + seconds) * 1000LL + millis, true};
            }
        }
        const std::optional<QDateTime> parsed = dates::parseIso(text);
        if (!parsed)
            return {};
        const QDateTime local = parsed->toLocalTime();
        return {local.date(), local.toMSecsSinceEpoch(), true};
    }

    const QString& label(const QDate& day)
    {
        auto it = m_labels.find(day);
        if (it == m_labels.end())
            it = m_labels.insert(day, dayLabel(day));
        return *it;
    }

private:
    struct Day
    {
        QDate date;
        qint64 midnight = 0;
        bool uniform = false; // no clock change that day
    };

    // "HH:MM", optional ":SS" and optional ".fff": digits where digits belong, nothing else.
    static bool plainTime(const QString& text)
    {
        static const QString shape = QStringLiteral("dd:dd:dd.ddd");
        for (qsizetype i = 11; i < text.size(); ++i) {
            const QChar expected = shape.at(i - 11);
            const QChar c = text.at(i);
            if (expected == QLatin1Char('d') ? !c.isDigit() || c.unicode() > '9' : c != expected)
                return false;
        }
        return text.size() != 17 && text.size() != 20;
    }

    static int digits(const QString& text, qsizetype at, qsizetype count)
    {
        return QStringView(text).mid(at, count).toInt();
    }

    const Day& dayOf(QStringView dayText)
    {
        const QString key = dayText.toString();
        auto it = m_days.find(key);
        if (it == m_days.end()) {
            Day day;
            day.date = QDate::fromString(key, Qt::ISODate);
            if (day.date.isValid()) {
                const QDateTime start(day.date, QTime(0, 0), Qt::LocalTime);
                const QDateTime next(day.date.addDays(1), QTime(0, 0), Qt::LocalTime);
                day.midnight = start.toMSecsSinceEpoch();
                day.uniform = start.offsetFromUtc() == next.offsetFromUtc() &&
                              next.toMSecsSinceEpoch() - day.midnight == 86400000LL;
            }
            it = m_days.insert(key, day);
        }
        return *it;
    }

    QHash<QString, Day> m_days;
    QHash<QDate, QString> m_labels;
};

// The condition that puts `column` in the range, with its values. The texts a day away on either
// side bound every zoned time of the range, so the time index narrows the rows first.
std::pair<QString, QVariantList> inRange(const QString& column, const std::optional<Days>& range)
{
    if (!range)
        return {QStringLiteral("1"), {}};
    const QString start = isoDay(range->first) + QStringLiteral("T00:00:00.000");
    const QString end = isoDay(range->last.addDays(1)) + QStringLiteral("T00:00:00.000");
    const QString clause = QStringLiteral("(%1 >= ? AND %1 < ? AND CASE WHEN %2 THEN %3 >= ? AND %3 < ? ELSE "
                                          "%1 >= ? AND %1 < ? END)")
                               .arg(column, zoned(column), epochMs(column));
    return {clause,
            {isoDay(range->first.addDays(-1)), isoDay(range->last.addDays(3)), midnightMs(range->first),
             midnightMs(range->last.addDays(1)), start, end}};
}

// A text read as a whole number: optional sign and digits, blanks around it ignored; else 0.
QString wholeNumberOfText(const QString& value)
{
    return QStringLiteral("(CASE WHEN ltrim(trim(%1), '+-') <> '' AND ltrim(trim(%1), '+-') NOT GLOB '*[^0-9]*' "
                          "AND length(trim(%1)) - length(ltrim(trim(%1), '+-')) <= 1 THEN CAST(trim(%1) AS INTEGER) "
                          "ELSE 0 END)")
        .arg(value);
}

// A text read as a decimal number: optional sign, digits with at most one point, blanks around it
// ignored; else 0.
QString decimalOfText(const QString& value)
{
    return QStringLiteral("(CASE WHEN ltrim(trim(%1), '+-') GLOB '*[0-9]*' AND ltrim(trim(%1), '+-') NOT GLOB "
                          "'*[^0-9.]*' AND ltrim(trim(%1), '+-') NOT GLOB '*.*.*' AND length(trim(%1)) - "
                          "length(ltrim(trim(%1), '+-')) <= 1 THEN CAST(trim(%1) AS REAL) ELSE 0 END)")
        .arg(value);
}

// Every line of the orders in range, with the lenient readings of the reports: a quantity number
// cut toward zero, a quantity text read as a whole number, a total text as a decimal, anything
// else 0. Lines of orders kept in `order_lines` come from there (their values are well formed);
// an order whose stored items could not be read into it is read from its JSON text. Per name, the
// line met first walking newest first is the greatest of (time text, order id, lowest line index),
// the numbers written at a fixed width so that the text order is that order.
QString linesStatement(const QString& rangeClause)
{
    const QString quantity =
        QStringLiteral("CASE qt WHEN 'integer' THEN q WHEN 'real' THEN CAST(q AS INTEGER) WHEN 'text' THEN %1 ELSE 0 "
                       "END")
            .arg(wholeNumberOfText(QStringLiteral("q")));
    const QString total =
        QStringLiteral("CASE tt WHEN 'integer' THEN t WHEN 'real' THEN t WHEN 'text' THEN %1 ELSE 0 END")
            .arg(decimalOfText(QStringLiteral("t")));
    return QStringLiteral(
               "WITH o AS (SELECT id, createdOn FROM orders WHERE %1), "
               "stored AS (SELECT o.id AS orderId, o.createdOn AS createdOn, x.lineIndex AS lineIndex, "
               " x.productName AS name, x.quantity AS qty, x.total AS total, "
               " CASE WHEN x.type <> 'product' THEN (SELECT CASE WHEN json_type(i.items, '$[' || x.lineIndex || "
               " '].cost') IN ('integer', 'real') THEN json_extract(i.items, '$[' || x.lineIndex || '].cost') END "
               " FROM orders i WHERE i.id = o.id) END AS cost "
               " FROM o JOIN order_lines x ON x.orderId = o.id), "
               "unread AS MATERIALIZED (SELECT o.id AS id, o.createdOn AS createdOn, (SELECT items FROM orders i "
               " WHERE i.id = o.id) AS items FROM o WHERE NOT EXISTS (SELECT 1 FROM order_lines x WHERE x.orderId "
               " = o.id)), "
               "raw AS (SELECT u.id AS orderId, u.createdOn AS createdOn, CAST(j.key AS INTEGER) AS lineIndex, "
               " CASE WHEN j.type = 'object' THEN j.value END AS v FROM unread u JOIN json_each(CASE WHEN "
               " json_valid(u.items) AND json_type(u.items) = 'array' THEN u.items ELSE '[]' END) j), "
               "fields AS (SELECT orderId, createdOn, lineIndex, json_type(v, '$.productName') AS nt, "
               " json_extract(v, '$.productName') AS n, json_type(v, '$.quantity') AS qt, json_extract(v, "
               " '$.quantity') AS q, json_type(v, '$.total') AS tt, json_extract(v, '$.total') AS t, "
               " json_type(v, '$.type') AS yt, json_extract(v, '$.type') AS y, json_type(v, '$.cost') AS ct, "
               " json_extract(v, '$.cost') AS c FROM raw), "
               "decoded AS (SELECT orderId, createdOn, lineIndex, CASE WHEN nt IN ('text', 'integer', 'real') THEN "
               " CAST(n AS TEXT) ELSE '' END AS name, %2 AS qty, %3 AS total, CASE WHEN yt = 'text' AND y <> "
               " 'product' AND ct IN ('integer', 'real') THEN c END AS cost FROM fields), "
               "lines AS (SELECT * FROM stored UNION ALL SELECT * FROM decoded) "
               "SELECT name, SUM(qty), SUM(CAST(ROUND(total * 100) AS INTEGER)), "
               " SUM(CASE WHEN cost IS NULL THEN qty ELSE 0 END), "
               " SUM(CASE WHEN cost IS NULL THEN 0 ELSE CAST(ROUND(cost * 100) AS INTEGER) END), "
               " MAX(createdOn || char(1) || (100000000000000000 + orderId) || char(1) || (2000000000 - lineIndex)) "
               "FROM lines WHERE name <> '' GROUP BY name")
        .arg(rangeClause, quantity, total);
}

double amount(qint64 cents)
{
    return double(cents) / 100.0;
}

struct ProductInfo
{
    QString sku;
    QString brand;
    QString category;
    qint64 quantity = 0;
    double purchasePrice = 0;
};

// Products by lower-cased name; of two with the same, the later one in the list.
using ProductIndex = QHash<QString, ProductInfo>;

void readProducts(QSqlDatabase& db, Snapshot& snapshot, ProductIndex& index)
{
    QSqlQuery query = sql::exec(db, QStringLiteral("SELECT sku, name, category, brand, quantity, salePrice, "
                                                   "quantityAlert, purchasePrice FROM products ORDER BY id"));
    QSet<QString> seen;
    while (query.next()) {
        const QString sku = query.value(0).toString();
        const QString name = query.value(1).toString();
        const QString category = query.value(2).toString();
        const QString brand = query.value(3).toString();
        const qint64 quantity = query.value(4).toLongLong();
        const double salePrice = query.value(5).toDouble();
        const qint64 alert = query.value(6).toLongLong();
        const QString status = quantity <= 0       ? QStringLiteral("Out of Stock")
                               : quantity <= alert ? QStringLiteral("Low Stock")
                                                   : QStringLiteral("In Stock");
        const qint64 valueCents = cents(double(quantity) * salePrice);
        snapshot.inventory.append({sku, name, category, brand, quantity, salePrice, amount(valueCents), status});
        ++snapshot.inventoryTotalProducts;
        if (quantity > 0 && quantity <= alert)
            ++snapshot.inventoryLowStockCount;
        snapshot.inventoryStockValueCents += valueCents;
        index.insert(name.toLower(), {sku, brand, category, quantity, query.value(7).toDouble()});
        if (!category.isEmpty() && !seen.contains(category)) {
            seen.insert(category);
            snapshot.categories.append(category);
        }
    }
    if (query.lastError().isValid())
        throw sql::SqlError(query.lastError().text().toStdString());
}

// Per lower-cased product name, the lines sold in range: the row is named as its line met first
// walking the orders newest first, and the rows stand in that order.
void readLines(QSqlDatabase& db, const std::optional<Days>& range, const ProductIndex& products, Snapshot& snapshot)
{
    const auto [clause, values] = inRange(QStringLiteral("createdOn"), range);
    QSqlQuery query = sql::exec(db, linesStatement(clause), values);
    struct Group
    {
        QString name;
        QString firstSeen;
        qint64 qty = 0;
        qint64 cents = 0;
        qint64 plainQty = 0;
        qint64 costCents = 0;
    };
    QHash<QString, Group> groups;
    while (query.next()) {
        const QString name = query.value(0).toString();
        const QString firstSeen = query.value(5).toString();
        Group& group = groups[name.toLower()];
        if (group.firstSeen.isEmpty() || firstSeen > group.firstSeen) {
            group.name = name;
            group.firstSeen = firstSeen;
        }
        group.qty += query.value(1).toLongLong();
        group.cents += query.value(2).toLongLong();
        group.plainQty += query.value(3).toLongLong();
        group.costCents += query.value(4).toLongLong();
    }
    if (query.lastError().isValid())
        throw sql::SqlError(query.lastError().text().toStdString());

    QList<std::pair<QString, const Group*>> ordered;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        ordered.append({it.key(), &it.value()});
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.second->firstSeen > b.second->firstSeen; });
    const QString none = QStringLiteral("-");
    for (const auto& [key, group] : std::as_const(ordered)) {
        const auto product = products.constFind(key);
        const bool matched = product != products.cend();
        snapshot.sales.append({matched ? product->sku : none, group->name, matched ? product->brand : none,
                               matched ? product->category : none, group->qty, amount(group->cents),
                               matched ? product->quantity : qint64(0)});
        const double unitCost = matched ? product->purchasePrice : 0;
        const qint64 costCents = cents(unitCost * double(group->plainQty)) + group->costCents;
        const qint64 profitCents = group->cents - costCents;
        const double margin = group->cents > 0 ? double(profitCents) / double(group->cents) * 100.0 : 0.0;
        snapshot.profitLoss.append(
            {group->name, group->qty, amount(group->cents), amount(costCents), amount(profitCents), margin});
        snapshot.cogsCents += costCents;
    }
}

struct CustomerEntry
{
    qint64 orders = 0;
    qint64 cents = 0;
    qint64 last = 0;
};

// The orders in range, newest first: invoices, the days, the sales figures and the customers'
// entries (by name trimmed and lower-cased).
void readOrders(QSqlDatabase& db, const std::optional<Days>& range, Snapshot& snapshot,
                QHash<QString, CustomerEntry>& byCustomer)
{
    const auto [clause, values] = inRange(QStringLiteral("createdOn"), range);
    QSqlQuery query = sql::exec(db,
                                QStringLiteral("SELECT orderNumber, customerId, customerName, totalAmount, "
                                               "paymentMethod, status, createdOn FROM orders WHERE %1 "
                                               "ORDER BY createdOn DESC, id DESC")
                                    .arg(clause),
                                values);
    struct Day
    {
        qint64 orders = 0;
        qint64 total = 0;
        qint64 cash = 0;
        qint64 card = 0;
    };
    QHash<QDate, Day> days;
    // The days in the order first met, walking the orders newest first.
    QList<QDate> dayList;
    QSet<QString> customerKeys;
    LocalTimes times;
    const QString walkIn = QStringLiteral("Walk in Customer");
    while (query.next()) {
        const QString number = query.value(0).toString();
        const QVariant customerId = query.value(1);
        const QVariant customerName = query.value(2);
        const qint64 totalCents = cents(query.value(3).toDouble());
        const QString payment = query.value(4).toString();
        const QString status = query.value(5).isNull() ? QStringLiteral("pending") : query.value(5).toString();
        const LocalTimes::Moment createdOn = times.read(query.value(6).toString());
        const qint64 ms = createdOn.ms;

        snapshot.invoices.append({number, customerName.isNull() ? walkIn : customerName.toString(), ms,
                                  times.label(createdOn.day), amount(totalCents), payment, status});
        const QString lowerStatus = status.toLower();
        if (lowerStatus == QLatin1String("completed") || lowerStatus == QLatin1String("paid"))
            snapshot.invoicePaidCents += totalCents;
        else
            snapshot.invoiceOutstandingCents += totalCents;

        ++snapshot.salesTotalOrders;
        snapshot.salesTotalCents += totalCents;
        customerKeys.insert(!customerId.isNull()     ? QString::number(customerId.toLongLong())
                            : !customerName.isNull() ? customerName.toString()
                                                     : QStringLiteral("walkin"));

        if (!days.contains(createdOn.day))
            dayList.append(createdOn.day);
        Day& day = days[createdOn.day];
        ++day.orders;
        day.total += totalCents;
        const QString method = payment.toLower();
        if (method.contains(QLatin1String("cash")))
            day.cash += totalCents;
        else if (method.contains(QLatin1String("card")))
            day.card += totalCents;

        const QString name = customerName.toString().trimmed();
        if (!name.isEmpty()) {
            CustomerEntry& entry = byCustomer[name.toLower()];
            ++entry.orders;
            entry.cents += totalCents;
            entry.last = std::max(entry.last, ms);
        }
    }
    if (query.lastError().isValid())
        throw sql::SqlError(query.lastError().text().toStdString());
    snapshot.salesTotalCustomers = customerKeys.size();

    for (const QDate& date : std::as_const(dayList)) {
        const Day& day = days.value(date);
        snapshot.daily.append(
            {midnightMs(date), dayLabel(date), day.orders, amount(day.total), amount(day.cash), amount(day.card)});
    }
}

bool inDays(const std::optional<Days>& range, const QVariant& stored)
{
    if (!range)
        return true;
    const std::optional<QDateTime> parsed = dates::parseIso(stored.toString());
    if (!parsed)
        return false;
    const qint64 ms = parsed->toMSecsSinceEpoch();
    return ms >= midnightMs(range->first) && ms < midnightMs(range->last.addDays(1));
}

struct SupplierSums
{
    qint64 total = 0;
    qint64 due = 0;
};

struct Supplier
{
    qint64 id = 0;
    std::optional<qint64> serverId;
    QString name;
    QString phone;
    QString email;
    QString city;
};

QList<Supplier> readSupplierList(QSqlDatabase& db)
{
    QList<Supplier> suppliers;
    QSqlQuery query = sql::exec(db, QStringLiteral("SELECT id, serverId, firstName, lastName, phone, email, city FROM "
                                                   "suppliers ORDER BY createdOn DESC, id DESC"));
    while (query.next()) {
        Supplier supplier;
        supplier.id = query.value(0).toLongLong();
        if (!query.value(1).isNull())
            supplier.serverId = query.value(1).toLongLong();
        supplier.name = query.value(2).toString() + QLatin1Char(' ') + query.value(3).toString();
        supplier.phone = query.value(4).toString();
        supplier.email = query.value(5).toString();
        supplier.city = query.value(6).toString();
        suppliers.append(supplier);
    }
    if (query.lastError().isValid())
        throw sql::SqlError(query.lastError().text().toStdString());
    return suppliers;
}

// The purchases dated in range become rows; every purchase is credited to at most one supplier:
// the one with its supplier id as local id, else as server id, else the first (newest) whose full
// name matches its supplier name ignoring case. Sums by (id, name) keep the walk short.
void readPurchases(QSqlDatabase& db, const std::optional<Days>& range, Snapshot& snapshot,
                   QHash<std::pair<qint64, QString>, SupplierSums>& sums)
{
    QSqlQuery query = sql::exec(db, QStringLiteral("SELECT reference, supplierId, supplierName, purchaseDate, status, "
                                                   "totalAmount, paidAmount, dueAmount FROM purchases "
                                                   "ORDER BY createdOn DESC, id DESC"));
    while (query.next()) {
        const qint64 totalCents = cents(query.value(5).toDouble());
        const qint64 dueCents = cents(query.value(7).toDouble());
        snapshot.supplierTotalPurchasedCents += totalCents;
        SupplierSums& entry = sums[{query.value(1).toLongLong(), query.value(2).toString()}];
        entry.total += totalCents;
        entry.due += dueCents;
        if (!inDays(range, query.value(3)))
            continue;
        const std::optional<QDateTime> date = dates::parseIso(query.value(3).toString());
        const QDateTime local = date->toLocalTime();
        const QString status = query.value(4).isNull() ? QStringLiteral("Pending") : query.value(4).toString();
        snapshot.purchases.append({query.value(0).toString(), query.value(2).toString(), local.toMSecsSinceEpoch(),
                                   dayLabel(local.date()), amount(totalCents), amount(cents(query.value(6).toDouble())),
                                   amount(dueCents), status});
        ++snapshot.purchaseTotalCount;
        snapshot.purchaseTotalCents += totalCents;
        snapshot.purchaseDueCents += dueCents;
    }
    if (query.lastError().isValid())
        throw sql::SqlError(query.lastError().text().toStdString());
}

void creditSuppliers(const QList<Supplier>& suppliers, const QHash<std::pair<qint64, QString>, SupplierSums>& sums,
                     Snapshot& snapshot)
{
    QHash<qint64, qsizetype> byId;
    QHash<qint64, qsizetype> byServerId;
    QHash<QString, qsizetype> byName;
    for (qsizetype i = suppliers.size() - 1; i >= 0; --i) {
        const Supplier& supplier = suppliers.at(i);
        byId.insert(supplier.id, i);
        if (supplier.serverId)
            byServerId.insert(*supplier.serverId, i);
        byName.insert(supplier.name.toLower(), i);
    }
    QList<SupplierSums> credited(suppliers.size());
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const auto [supplierId, supplierName] = it.key();
        qsizetype at = byId.value(supplierId, -1);
        if (at < 0)
            at = byServerId.value(supplierId, -1);
        if (at < 0)
            at = byName.value(supplierName.toLower(), -1);
        if (at < 0)
            continue;
        credited[at].total += it->total;
        credited[at].due += it->due;
    }
    for (qsizetype i = 0; i < suppliers.size(); ++i) {
        const Supplier& supplier = suppliers.at(i);
        snapshot.suppliers.append({supplier.name, supplier.phone, supplier.email, supplier.city,
                                   amount(credited.at(i).total), amount(credited.at(i).due)});
    }
    snapshot.supplierTotalCount = suppliers.size();
}

void readCustomers(QSqlDatabase& db, const QHash<QString, CustomerEntry>& byCustomer, Snapshot& snapshot)
{
    QSqlQuery query = sql::exec(
        db, QStringLiteral("SELECT firstName, lastName, phone, city FROM customers ORDER BY createdOn DESC, id DESC"));
    while (query.next()) {
        const QString name = query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString();
        const CustomerEntry entry = byCustomer.value(name.trimmed().toLower());
        const QString lastLabel =
            entry.last == 0 ? QStringLiteral("-") : dayLabel(QDateTime::fromMSecsSinceEpoch(entry.last).date());
        snapshot.customers.append({name, query.value(2).toString(), query.value(3).toString(), entry.orders,
                                   amount(entry.cents), entry.last, lastLabel});
        ++snapshot.customersTotalCount;
    }
    if (query.lastError().isValid())
        throw sql::SqlError(query.lastError().text().toStdString());
}

// Runs one list's reads; a failure is logged and named, and the other lists still load.
template <typename Read, typename Clear> void guarded(Snapshot& snapshot, const QString& name, Read read, Clear clear)
{
    try {
        read();
    } catch (const std::exception& error) {
        clear();
        qCWarning(lcDatabase).noquote()
            << QStringLiteral("❌ ReportsProvider load %1 failed: %2").arg(name, QString::fromUtf8(error.what()));
        snapshot.failed.append(name);
    }
}

} // namespace

QString dayLabel(const QDate& day)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(day, QStringLiteral("dd MMM yyyy"));
}

qint64 cents(double value)
{
    return std::isfinite(value) ? qint64(std::llround(value * 100.0)) : 0;
}

Snapshot empty()
{
    Snapshot snapshot;
    snapshot.sales = ReportTable(
        {QStringLiteral("sku"), QStringLiteral("name"), QStringLiteral("brand"), QStringLiteral("category"),
         QStringLiteral("soldQty"), QStringLiteral("soldAmount"), QStringLiteral("instock")},
        {QStringLiteral("sku"), QStringLiteral("name"), QStringLiteral("brand"), QStringLiteral("category")});
    snapshot.daily = ReportTable({QStringLiteral("date"), QStringLiteral("dateLabel"), QStringLiteral("orders"),
                                  QStringLiteral("total"), QStringLiteral("cash"), QStringLiteral("card")},
                                 {QStringLiteral("dateLabel")});
    snapshot.inventory = ReportTable(
        {QStringLiteral("sku"), QStringLiteral("name"), QStringLiteral("category"), QStringLiteral("brand"),
         QStringLiteral("quantity"), QStringLiteral("salePrice"), QStringLiteral("stockValue"),
         QStringLiteral("status")},
        {QStringLiteral("sku"), QStringLiteral("name"), QStringLiteral("category"), QStringLiteral("brand")});
    snapshot.invoices = ReportTable(
        {QStringLiteral("invoiceNo"), QStringLiteral("customer"), QStringLiteral("date"), QStringLiteral("dateLabel"),
         QStringLiteral("amount"), QStringLiteral("payment"), QStringLiteral("status")},
        {QStringLiteral("invoiceNo"), QStringLiteral("customer"), QStringLiteral("status")});
    snapshot.profitLoss = ReportTable({QStringLiteral("name"), QStringLiteral("qty"), QStringLiteral("revenue"),
                                       QStringLiteral("cost"), QStringLiteral("profit"), QStringLiteral("margin")},
                                      {QStringLiteral("name")});
    snapshot.purchases = ReportTable(
        {QStringLiteral("reference"), QStringLiteral("supplier"), QStringLiteral("date"), QStringLiteral("dateLabel"),
         QStringLiteral("total"), QStringLiteral("paid"), QStringLiteral("due"), QStringLiteral("status")},
        {QStringLiteral("reference"), QStringLiteral("supplier"), QStringLiteral("status")});
    snapshot.suppliers =
        ReportTable({QStringLiteral("name"), QStringLiteral("phone"), QStringLiteral("email"), QStringLiteral("city"),
                     QStringLiteral("totalPurchased"), QStringLiteral("due")},
                    {QStringLiteral("name"), QStringLiteral("phone"), QStringLiteral("email"), QStringLiteral("city")});
    snapshot.customers =
        ReportTable({QStringLiteral("name"), QStringLiteral("phone"), QStringLiteral("city"), QStringLiteral("orders"),
                     QStringLiteral("spent"), QStringLiteral("last"), QStringLiteral("lastLabel")},
                    {QStringLiteral("name"), QStringLiteral("phone"), QStringLiteral("city")});
    snapshot.categories = {QStringLiteral("All")};
    return snapshot;
}

Snapshot read(QSqlDatabase& db, const std::optional<Days>& range)
{
    Snapshot snapshot = empty();
    ProductIndex products;
    const Snapshot blank = empty();
    guarded(
        snapshot, QStringLiteral("products"), [&] { readProducts(db, snapshot, products); },
        [&] {
            snapshot.inventory = blank.inventory;
            snapshot.inventoryTotalProducts = snapshot.inventoryLowStockCount = snapshot.inventoryStockValueCents = 0;
            snapshot.categories = blank.categories;
            products.clear();
        });
    QHash<QString, CustomerEntry> byCustomer;
    guarded(
        snapshot, QStringLiteral("orders"),
        [&] {
            readOrders(db, range, snapshot, byCustomer);
            readLines(db, range, products, snapshot);
        },
        [&] {
            for (ReportTable Snapshot::*table :
                 {&Snapshot::sales, &Snapshot::daily, &Snapshot::invoices, &Snapshot::profitLoss})
                snapshot.*table = blank.*table;
            snapshot.salesTotalCents = snapshot.salesTotalOrders = snapshot.salesTotalCustomers = 0;
            snapshot.invoicePaidCents = snapshot.invoiceOutstandingCents = snapshot.cogsCents = 0;
            byCustomer.clear();
        });
    QHash<std::pair<qint64, QString>, SupplierSums> sums;
    guarded(
        snapshot, QStringLiteral("purchases"), [&] { readPurchases(db, range, snapshot, sums); },
        [&] {
            snapshot.purchases = blank.purchases;
            snapshot.purchaseTotalCount = snapshot.purchaseTotalCents = snapshot.purchaseDueCents = 0;
            snapshot.supplierTotalPurchasedCents = 0;
            sums.clear();
        });
    guarded(
        snapshot, QStringLiteral("suppliers"), [&] { creditSuppliers(readSupplierList(db), sums, snapshot); },
        [&] {
            snapshot.suppliers = blank.suppliers;
            snapshot.supplierTotalCount = 0;
        });
    guarded(
        snapshot, QStringLiteral("customers"), [&] { readCustomers(db, byCustomer, snapshot); },
        [&] {
            snapshot.customers = blank.customers;
            snapshot.customersTotalCount = 0;
        });
    for (const CustomerEntry& entry : std::as_const(byCustomer))
        snapshot.customersRevenueCents += entry.cents;
    return snapshot;
}

} // namespace reportReading
