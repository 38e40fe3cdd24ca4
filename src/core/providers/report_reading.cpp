#include "core/providers/report_reading.h"

#include "core/logging.h"
#include "core/models/date_text.h"
#include "core/providers/in_pieces.h"
#include "core/services/database/read_connection.h"
#include "core/services/database/sql.h"
#include "core/services/database/typed_query.h"
#include "core/services/report_ledger.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QThreadPool>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace reportReading {
namespace {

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
                if (text.size() == 23) {
                    millis = digits(text, 20, 3);
                } else if (text.size() > 20) {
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
        if (day == m_lastLabelDay && !m_lastLabel.isNull())
            return m_lastLabel;
        auto it = m_labels.find(day);
        if (it == m_labels.end())
            it = m_labels.insert(day, dayLabel(day));
        m_lastLabelDay = day;
        m_lastLabel = *it;
        return m_lastLabel;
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
        // Rows mostly come in time order: the day of the row before is tried first.
        if (m_hasLast && dayText == QStringView(m_lastKey))
            return m_lastDay;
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
        m_hasLast = true;
        m_lastKey = key;
        m_lastDay = *it;
        return m_lastDay;
    }

    QHash<QString, Day> m_days;
    QDate m_lastLabelDay;
    QString m_lastLabel;
    bool m_hasLast = false;
    QString m_lastKey;
    Day m_lastDay;
    QHash<QDate, QString> m_labels;
};

// `read(connection, i)` for every part i in [0, count) at once: the first on `first`, each other on
// a thread with a read-only connection of its own to the file at `path`.
template <typename Read> auto readAtOnce(sqlite3* first, const QByteArray& path, qsizetype count, Read read)
{
    return atOnce(count, [first, &path, &read](qsizetype i) {
        if (i == 0)
            return read(first, i);
        const sql::ReadConnection own(path);
        return read(own.handle(), i);
    });
}

// A long range read in parts at once, newest days first: the first part on the job's connection,
// each other on a thread with a read-only connection of its own. A range of a few weeks, or a
// database with no file, is read in one part.
template <typename Read> auto readInParts(QSqlDatabase& db, const std::optional<Days>& range, Read read)
{
    sqlite3* main = sql::handleOf(db);
    const QByteArray path = sql::filePathOf(main);
    constexpr qint64 partsAtMost = 8;
    constexpr qint64 daysAtLeast = 28;
    const qint64 days = range ? range->first.daysTo(range->last) + 1 : 0;
    const qint64 count = path.isEmpty() ? 1 : std::clamp(days / daysAtLeast, qint64(1), partsAtMost);
    std::vector<std::optional<Days>> parts;
    if (count == 1) {
        parts.push_back(range);
    } else {
        // Newest first; the days split as evenly as they go.
        QDate last = range->last;
        for (qint64 i = 0; i < count; ++i) {
            const qint64 length = (days * (i + 1)) / count - (days * i) / count;
            parts.push_back(Days{last.addDays(-(length - 1)), last});
            last = last.addDays(-length);
        }
    }
    return readAtOnce(main, path, qsizetype(parts.size()),
                      [&read, &parts](sqlite3* connection, qsizetype i) { return read(connection, parts.at(i)); });
}

// The plain local times of a range as day numbers (yyyymmdd), both included.
std::pair<qint64, qint64> dayNumbers(const std::optional<Days>& range)
{
    if (!range)
        return {0, 99'999'999};
    const auto number = [](const QDate& day) { return qint64(day.year()) * 10000 + day.month() * 100 + day.day(); };
    return {number(range->first), number(range->last)};
}

// Destroys `value` on a pool thread: a big structure of many small allocations takes a while to
// free, and nothing waits for that.
template <typename T> void disposeAside(T&& value)
{
    QThreadPool::globalInstance()->start([dead = std::forward<T>(value)] { Q_UNUSED(dead); });
}

// `list` sorted by `less`, its pieces sorted at once and then merged; for orders without ties.
template <typename T, typename Less> void sortInPieces(QList<T>& list, Less less)
{
    T* const items = list.data();
    const std::vector<std::pair<qsizetype, qsizetype>> pieces =
        inPieces(list.size(), [items, &less](qsizetype first, qsizetype last) {
            std::sort(items + first, items + last, less);
            return std::pair(first, last);
        });
    for (std::size_t i = 1; i < pieces.size(); ++i)
        std::inplace_merge(items, items + pieces.at(i).first, items + pieces.at(i).second, less);
}

QDate dayOfNumber(qint64 number)
{
    return QDate(int(number / 10000), int(number / 100 % 100), int(number % 100));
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

// Products by lower-cased name; of two with the same, the later one in the list. Read in parts of
// the list at once, each part keyed on its own: a name is looked up in the later parts first.
struct ProductIndex
{
    std::vector<QHash<QString, ProductInfo>> parts;

    const ProductInfo* find(const QString& key) const
    {
        for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
            const auto found = part->constFind(key);
            if (found != part->cend())
                return &*found;
        }
        return nullptr;
    }
};

// The products with ids in [first, last].
QHash<QString, ProductInfo> readProducts(sqlite3* db, qint64 first, qint64 last)
{
    QHash<QString, ProductInfo> index;
    sql::TypedQuery query(db, QStringLiteral("SELECT name, sku, brand, category, quantity, purchasePrice FROM products "
                                             "WHERE id BETWEEN ? AND ? ORDER BY id"));
    query.bind({first, last});
    while (query.next())
        index.insert(query.row().text(0).toLower(), {query.row().text(1), query.row().text(2), query.row().text(3),
                                                     query.row().integer(4), query.row().real(5)});
    return index;
}

ProductIndex readProductIndex(sqlite3* db)
{
    return ProductIndex{{readProducts(db, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max())}};
}

// `read` run beside the job's other reads, on a read-only connection of its own; on the job's
// connection when asked for (`get`) where the database has no file.
template <typename Read> auto readBeside(QSqlDatabase& db, Read read)
{
    sqlite3* main = sql::handleOf(db);
    const QByteArray path = sql::filePathOf(main);
    if (path.isEmpty())
        return std::async(std::launch::deferred, [main, read] { return read(main); });
    return std::async(std::launch::async, [path, read] {
        const sql::ReadConnection connection(path);
        return read(connection.handle());
    });
}

// The product index read beside the job's other reads, a long list in up to four parts of its ids
// at once, each on a read-only connection of its own.
std::future<ProductIndex> startProductIndex(QSqlDatabase& db)
{
    return readBeside(db, [path = sql::filePathOf(sql::handleOf(db))](sqlite3* connection) {
        if (path.isEmpty())
            return readProductIndex(connection);
        sql::TypedQuery bounds(connection, QStringLiteral("SELECT MIN(id), MAX(id), COUNT(*) FROM products"));
        if (!bounds.next() || bounds.row().integer(2) == 0)
            return ProductIndex{};
        const qint64 first = bounds.row().integer(0);
        const qint64 last = bounds.row().integer(1);
        constexpr qint64 partsAtMost = 4;
        constexpr qint64 productsAtLeast = 10'000;
        const qint64 count = std::clamp(bounds.row().integer(2) / productsAtLeast, qint64(1), partsAtMost);
        // Ids split as evenly as they go; the first part on this connection.
        const auto bound = [first, last, count](qint64 part) {
            return part == count ? last + 1
                                 : first + qint64((double(last) - double(first) + 1) * double(part) / double(count));
        };
        return ProductIndex{readAtOnce(connection, path, count, [&bound](sqlite3* on, qsizetype part) {
            return readProducts(on, bound(part), bound(part + 1) - 1);
        })};
    });
}

// The names of the day sums by id, each counted under its lower-cased name (a fold).
struct NameFolds
{
    QStringList names; // by name id
    QList<int> foldOf; // by name id; -1 where no name has the id
    QStringList keys;  // the lower-cased name of each fold
    QHash<QString, int> foldByKey;

    int foldOfKey(const QString& key)
    {
        const auto found = foldByKey.constFind(key);
        if (found != foldByKey.cend())
            return *found;
        keys.append(key);
        return *foldByKey.insert(key, int(keys.size() - 1));
    }
};

NameFolds readNameFolds(sqlite3* db)
{
    NameFolds folds;
    sql::TypedQuery query(db, QStringLiteral("SELECT id, name FROM report_names ORDER BY id"));
    while (query.next()) {
        const qint64 id = query.row().integer(0);
        if (id < 0 || id > std::numeric_limits<int>::max())
            continue;
        if (id >= folds.names.size()) {
            folds.names.resize(id + 1);
            folds.foldOf.resize(id + 1, -1);
        }
        const QString name = query.row().text(1);
        folds.names[id] = name;
        folds.foldOf[id] = folds.foldOfKey(name.toLower());
    }
    return folds;
}

void readInventory(QSqlDatabase& db, Snapshot& snapshot)
{
    sql::TypedQuery query(db,
                          QStringLiteral("SELECT sku, name, category, brand, quantity, salePrice, quantityAlert FROM "
                                         "products ORDER BY id"));
    QSet<QString> seen;
    while (query.next()) {
        const QString category = query.row().text(2);
        const qint64 quantity = query.row().integer(4);
        const double salePrice = query.row().real(5);
        const qint64 alert = query.row().integer(6);
        const QString status = quantity <= 0       ? QStringLiteral("Out of Stock")
                               : quantity <= alert ? QStringLiteral("Low Stock")
                                                   : QStringLiteral("In Stock");
        const qint64 valueCents = cents(double(quantity) * salePrice);
        snapshot.inventory.append({query.row().text(0), query.row().text(1), category, query.row().text(3), quantity,
                                   salePrice, amount(valueCents), status});
        ++snapshot.inventoryTotalProducts;
        if (quantity > 0 && quantity <= alert)
            ++snapshot.inventoryLowStockCount;
        snapshot.inventoryStockValueCents += valueCents;
        if (!category.isEmpty() && !seen.contains(category)) {
            seen.insert(category);
            snapshot.categories.append(category);
        }
    }
}

// An order whose time is not a plain local time (zoned, or of another form): read from the order
// itself and placed by its instant in local time.
struct OtherOrder
{
    qint64 id = 0;
    QString number;
    QVariant customerId;
    QVariant customerName;
    qint64 cents = 0;
    QString payment;
    QString status;
    QString createdOn;
    LocalTimes::Moment time;
};

QString otherTimes()
{
    return QStringLiteral("NOT ") + reportLedger::plainTime(QStringLiteral("createdOn"));
}

// The other orders in range; every one when no range is set.
QList<OtherOrder> readOtherOrders(QSqlDatabase& db, const std::optional<Days>& range, LocalTimes& times)
{
    QList<OtherOrder> orders;
    QSqlQuery query = sql::exec(db, QStringLiteral("SELECT id, orderNumber, customerId, customerName, totalAmount, "
                                                   "paymentMethod, status, createdOn FROM orders WHERE %1")
                                        .arg(otherTimes()));
    while (query.next()) {
        OtherOrder order;
        order.createdOn = query.value(7).toString();
        order.time = times.read(order.createdOn);
        if (range && (!order.time.valid || order.time.day < range->first || order.time.day > range->last))
            continue;
        order.id = query.value(0).toLongLong();
        order.number = query.value(1).toString();
        order.customerId = query.value(2);
        order.customerName = query.value(3);
        order.cents = cents(query.value(4).toDouble());
        order.payment = query.value(5).toString();
        order.status = query.value(6).isNull() ? QStringLiteral("pending") : query.value(6).toString();
        orders.append(order);
    }
    if (query.lastError().isValid())
        throw sql::SqlError(query.lastError().text().toStdString());
    return orders;
}

QString customerKeyOf(const QVariant& customerId, const QVariant& customerName)
{
    return !customerId.isNull()     ? QString::number(customerId.toLongLong())
           : !customerName.isNull() ? customerName.toString()
                                    : QStringLiteral("walkin");
}

// Per lower-cased product name, the lines sold in range: the row is named as its line met first
// walking the orders newest first, and the rows stand in that order. Plain-time orders come from
// the day sums per name, the others from their stored lines.
// `products` is filled by `awaitProducts`, called once the lines are summed.
void readLines(QSqlDatabase& db, const std::optional<Days>& range, const QList<OtherOrder>& others,
               const ProductIndex& products, const std::function<void()>& awaitProducts, unsigned parts,
               Snapshot& snapshot)
{
    struct Sums
    {
        QString firstSeen;
        qint64 qty = 0;
        qint64 cents = 0;
        qint64 plainQty = 0;
        qint64 costCents = 0;

        void add(const Sums& other)
        {
            qty += other.qty;
            cents += other.cents;
            plainQty += other.plainQty;
            costCents += other.costCents;
        }
    };
    // The names and their folds are read beside the day sums.
    std::future<NameFolds> namesReading = readBeside(db, [](sqlite3* connection) { return readNameFolds(connection); });
    // Per name id, the day sums of each part of the range.
    const auto readSums = [](sqlite3* connection, const std::optional<Days>& part) {
        QList<Sums> byNameId;
        const auto [firstDay, lastDay] = dayNumbers(part);
        sql::TypedQuery query(connection,
                              QStringLiteral("SELECT nameId, qty, cents, plainQty, costCents, lastKey FROM "
                                             "report_day_lines WHERE day BETWEEN ? AND ? ORDER BY day DESC"));
        query.bind({firstDay, lastDay});
        while (query.next()) {
            const qint64 id = query.row().integer(0);
            if (id < 0 || id > std::numeric_limits<int>::max())
                continue;
            if (id >= byNameId.size())
                byNameId.resize(std::max(id + 1, byNameId.size() * 2));
            Sums& sums = byNameId[id];
            // Days come newest first: the first row of a name holds its newest line.
            if (sums.firstSeen.isEmpty())
                sums.firstSeen = query.row().text(5);
            sums.qty += query.row().integer(1);
            sums.cents += query.row().integer(2);
            sums.plainQty += query.row().integer(3);
            sums.costCents += query.row().integer(4);
        }
        return byNameId;
    };
    std::vector<QList<Sums>> partSums = readInParts(db, range, readSums);
    NameFolds folds = namesReading.get();

    // Every exact name summed under its fold, which is named as the exact name met first. The parts
    // come newest first: a fold whose first line was met in an earlier part keeps it.
    struct Group
    {
        QString name;
        Sums sums;
        qsizetype part = -1;
    };
    QList<Group> groups(folds.keys.size());
    const auto merge = [](Group& group, const QString& name, const Sums& exact, qsizetype part) {
        if (group.part < 0 || (group.part == part && exact.firstSeen > group.sums.firstSeen)) {
            group.name = name;
            group.sums.firstSeen = exact.firstSeen;
            group.part = part;
        }
        group.sums.add(exact);
    };
    // Each piece of the folds merged on a thread of its own, in the same order as one walk would.
    Group* const groupOf = groups.data();
    inPieces(groups.size(), [&partSums, &folds, groupOf, &merge](qsizetype firstFold, qsizetype lastFold) {
        for (std::size_t part = 0; part < partSums.size(); ++part) {
            const QList<Sums>& byNameId = partSums.at(part);
            const qsizetype known = std::min(byNameId.size(), folds.foldOf.size());
            for (qsizetype id = 0; id < known; ++id) {
                const int fold = folds.foldOf.at(id);
                if (fold < firstFold || fold >= lastFold)
                    continue;
                const Sums& exact = byNameId.at(id);
                if (!exact.firstSeen.isEmpty())
                    merge(groupOf[fold], folds.names.at(id), exact, qsizetype(part));
            }
        }
        return true;
    });
    if (!others.isEmpty()) {
        QSet<qint64> inRange;
        for (const OtherOrder& order : others)
            inRange.insert(order.id);
        QSqlQuery query = sql::exec(
            db, QStringLiteral("SELECT l.oid, l.name, l.qty, l.cents, l.cost, %1 FROM (%2) l WHERE l.name <> ''")
                    .arg(reportLedger::lineKey(QStringLiteral("l")),
                         reportLedger::linesOf(QStringLiteral("(SELECT id AS oid, createdOn AS created, items FROM "
                                                              "orders WHERE %1)")
                                                   .arg(otherTimes()))));
        // Their lines stand apart from the parts: each is compared with what its fold holds.
        const qsizetype otherPart = qsizetype(partSums.size());
        while (query.next()) {
            if (!inRange.contains(query.value(0).toLongLong()))
                continue;
            Sums line;
            line.firstSeen = query.value(5).toString();
            line.qty = query.value(2).toLongLong();
            line.cents = query.value(3).toLongLong();
            if (query.value(4).isNull())
                line.plainQty = line.qty;
            else
                line.costCents = query.value(4).toLongLong();
            const QString name = query.value(1).toString();
            const int fold = folds.foldOfKey(name.toLower());
            if (fold >= groups.size())
                groups.resize(fold + 1);
            Group& group = groups[fold];
            if (group.part >= 0)
                group.part = otherPart;
            merge(group, name, line, otherPart);
        }
        if (query.lastError().isValid())
            throw sql::SqlError(query.lastError().text().toStdString());
    }

    awaitProducts();
    QList<int> ordered;
    ordered.reserve(groups.size());
    for (qsizetype fold = 0; fold < groups.size(); ++fold)
        if (groups.at(fold).part >= 0)
            ordered.append(int(fold));
    // Newest first; no two names share a first line, so the order is the same however it is sorted.
    sortInPieces(ordered,
                 [&groups](int a, int b) { return groups.at(a).sums.firstSeen > groups.at(b).sums.firstSeen; });

    // The rows of each piece of the order on a thread of its own, then joined in order.
    const QString none = QStringLiteral("-");
    const bool sales = parts & salesLinesPart;
    const bool profit = parts & profitLinesPart;
    struct Piece
    {
        ReportTable sales;
        ReportTable profitLoss;
        qint64 cogsCents = 0;
    };
    std::vector<Piece> pieces = inPieces(ordered.size(), [&](qsizetype first, qsizetype last) {
        Piece piece{snapshot.sales, snapshot.profitLoss, 0};
        if (sales)
            piece.sales.reserve(last - first);
        if (profit)
            piece.profitLoss.reserve(last - first);
        for (qsizetype i = first; i < last; ++i) {
            const Sums* group = &groups.at(ordered.at(i)).sums;
            const QString& name = groups.at(ordered.at(i)).name;
            const ProductInfo* product = products.find(folds.keys.at(ordered.at(i)));
            const bool matched = product != nullptr;
            if (sales)
                piece.sales.append({matched ? product->sku : none, name, matched ? product->brand : none,
                                    matched ? product->category : none, group->qty, amount(group->cents),
                                    matched ? product->quantity : qint64(0)});
            if (!profit)
                continue;
            const double unitCost = matched ? product->purchasePrice : 0;
            const qint64 costCents = cents(unitCost * double(group->plainQty)) + group->costCents;
            const qint64 profitCents = group->cents - costCents;
            const double margin = group->cents > 0 ? double(profitCents) / double(group->cents) * 100.0 : 0.0;
            piece.profitLoss.append(
                {name, group->qty, amount(group->cents), amount(costCents), amount(profitCents), margin});
            piece.cogsCents += costCents;
        }
        return piece;
    });
    for (Piece& piece : pieces) {
        snapshot.sales.append(std::move(piece.sales));
        snapshot.profitLoss.append(std::move(piece.profitLoss));
        snapshot.cogsCents += piece.cogsCents;
    }
    // Hundreds of thousands of texts made on several threads: freed beside the rest of the read.
    disposeAside(std::make_tuple(std::move(partSums), std::move(folds), std::move(groups)));
}

// The orders' total and count, and how many distinct customers they had.
void readSalesCards(QSqlDatabase& db, const std::optional<Days>& range, const QList<OtherOrder>& others,
                    Snapshot& snapshot)
{
    const auto [firstDay, lastDay] = dayNumbers(range);
    QSqlQuery sums = sql::exec(
        db,
        QStringLiteral(
            "SELECT IFNULL(SUM(orders), 0), IFNULL(SUM(cents), 0) FROM report_days WHERE day BETWEEN ? AND ?"),
        {firstDay, lastDay});
    if (sums.next()) {
        snapshot.salesTotalOrders = sums.value(0).toLongLong();
        snapshot.salesTotalCents = sums.value(1).toLongLong();
    }
    QSet<QString> keys;
    QSqlQuery customers =
        sql::exec(db, QStringLiteral("SELECT DISTINCT customerKey FROM report_day_customers WHERE day BETWEEN ? AND ?"),
                  {firstDay, lastDay});
    while (customers.next())
        keys.insert(customers.value(0).toString());
    if (customers.lastError().isValid())
        throw sql::SqlError(customers.lastError().text().toStdString());
    for (const OtherOrder& order : others) {
        ++snapshot.salesTotalOrders;
        snapshot.salesTotalCents += order.cents;
        keys.insert(customerKeyOf(order.customerId, order.customerName));
    }
    snapshot.salesTotalCustomers = keys.size();
}

// One row per day with orders, the days in the order first met walking the orders newest first.
void readDaily(QSqlDatabase& db, const std::optional<Days>& range, const QList<OtherOrder>& others, Snapshot& snapshot)
{
    struct Day
    {
        qint64 orders = 0;
        qint64 total = 0;
        qint64 cash = 0;
        qint64 card = 0;
        QString newest;
    };
    QHash<QDate, Day> days;
    const auto [firstDay, lastDay] = dayNumbers(range);
    QSqlQuery query = sql::exec(db,
                                QStringLiteral("SELECT day, orders, cents, cashCents, cardCents, lastOn FROM "
                                               "report_days WHERE day BETWEEN ? AND ?"),
                                {firstDay, lastDay});
    while (query.next()) {
        Day& day = days[dayOfNumber(query.value(0).toLongLong())];
        day.orders += query.value(1).toLongLong();
        day.total += query.value(2).toLongLong();
        day.cash += query.value(3).toLongLong();
        day.card += query.value(4).toLongLong();
        day.newest = std::max(day.newest, query.value(5).toString());
    }
    if (query.lastError().isValid())
        throw sql::SqlError(query.lastError().text().toStdString());
    for (const OtherOrder& order : others) {
        Day& day = days[order.time.day];
        ++day.orders;
        day.total += order.cents;
        const QString method = order.payment.toLower();
        if (method.contains(QLatin1String("cash")))
            day.cash += order.cents;
        else if (method.contains(QLatin1String("card")))
            day.card += order.cents;
        day.newest = std::max(day.newest, order.createdOn);
    }
    QList<QDate> ordered = days.keys();
    std::sort(ordered.begin(), ordered.end(),
              [&days](const QDate& a, const QDate& b) { return days.value(a).newest > days.value(b).newest; });
    for (const QDate& date : std::as_const(ordered)) {
        const Day& day = days.value(date);
        snapshot.daily.append(
            {midnightMs(date), dayLabel(date), day.orders, amount(day.total), amount(day.cash), amount(day.card)});
    }
}

// An empty table of invoice rows.
ReportTable invoiceTable()
{
    return ReportTable({QStringLiteral("invoiceNo"), QStringLiteral("customer"), QStringLiteral("date"),
                        QStringLiteral("dateLabel"), QStringLiteral("amount"), QStringLiteral("payment"),
                        QStringLiteral("status")},
                       {QStringLiteral("invoiceNo"), QStringLiteral("customer"), QStringLiteral("status")});
}

// "completed" and "paid", in any case. Lower-casing never shortens a text, nor makes one of these
// two from a longer one, so only texts of their lengths are lower-cased.
bool isPaid(const QString& status)
{
    if (status.size() != 9 && status.size() != 4)
        return false;
    const QString lower = status.toLower();
    return lower == QLatin1String("completed") || lower == QLatin1String("paid");
}

// The invoice rows of one part of the range, made on the part's own thread.
struct InvoicePart
{
    ReportTable rows = invoiceTable();
    qint64 paidCents = 0;
    qint64 outstandingCents = 0;
    // Per row, its stored time and id, kept when other orders go in among the rows.
    QStringList times;
    QList<qint64> ids;
};

// The orders in range, newest first, as invoice rows with the paid and outstanding sums.
void readInvoices(QSqlDatabase& db, const std::optional<Days>& range, const QList<OtherOrder>& others,
                  LocalTimes& times, Snapshot& snapshot)
{
    const QString walkIn = QStringLiteral("Walk in Customer");
    const bool keepKeys = !others.isEmpty();
    // The orders of the plain form, newest first and, of one time, the later row first, as the
    // store lists them (the invoice index holds the id after the time); the parts' days do not
    // overlap and come newest first, so one after the other they keep that order.
    const auto fetch = [&walkIn, keepKeys](sqlite3* connection, const std::optional<Days>& part) {
        QString from = QStringLiteral("0");
        QString to = QStringLiteral("9");
        if (part) {
            from = isoDay(part->first);
            to = isoDay(part->last.addDays(1));
        }
        sql::TypedQuery query(
            connection,
            QStringLiteral("SELECT id, orderNumber, customerName, totalAmount, paymentMethod, status, createdOn "
                           "FROM orders WHERE createdOn >= ? AND createdOn < ? AND %1 "
                           "ORDER BY createdOn DESC, id DESC")
                .arg(reportLedger::plainForm(QStringLiteral("createdOn"))));
        query.bind({from, to});
        const QString pendingStatus = QStringLiteral("pending");
        InvoicePart result;
        LocalTimes partTimes;
        QString time;
        bool plain = false;
        LocalTimes::Moment moment;
        QString label;
        while (query.next()) {
            const sql::TypedRow& row = query.row();
            const QString createdOn = row.text(6);
            if (createdOn != time) {
                time = createdOn;
                // A time of the plain form but no real day is one of the other orders.
                plain = reportLedger::isPlainTime(time);
                if (plain) {
                    moment = partTimes.read(time);
                    label = partTimes.label(moment.day);
                }
            }
            if (!plain)
                continue;
            const qint64 totalCents = cents(row.real(3));
            QString status = row.isNull(5) ? pendingStatus : row.text(5);
            (isPaid(status) ? result.paidCents : result.outstandingCents) += totalCents;
            result.rows.append({row.text(1), row.isNull(2) ? walkIn : row.text(2), moment.ms, label, amount(totalCents),
                                row.text(4), std::move(status)});
            if (keepKeys) {
                result.times.append(time);
                result.ids.append(row.integer(0));
            }
        }
        return result;
    };
    const std::vector<InvoicePart> parts = readInParts(db, range, fetch);

    // The other orders (newest first) go in among them by text and id, as the store lists them.
    QList<const OtherOrder*> pending;
    for (const OtherOrder& order : others)
        pending.append(&order);
    std::sort(pending.begin(), pending.end(), [](const OtherOrder* a, const OtherOrder* b) {
        return a->createdOn != b->createdOn ? a->createdOn > b->createdOn : a->id > b->id;
    });
    qsizetype next = 0;
    const auto comesFirst = [&pending, &next](const QString& createdOn, qint64 id) {
        return next < pending.size() && (pending.at(next)->createdOn > createdOn ||
                                         (pending.at(next)->createdOn == createdOn && pending.at(next)->id > id));
    };
    const auto addOthersBefore = [&](const QString& createdOn, qint64 id) {
        while (comesFirst(createdOn, id)) {
            const OtherOrder& order = *pending.at(next++);
            snapshot.invoices.append(
                {order.number, order.customerName.isNull() ? walkIn : order.customerName.toString(), order.time.ms,
                 times.label(order.time.day), amount(order.cents), order.payment, order.status});
            (isPaid(order.status) ? snapshot.invoicePaidCents : snapshot.invoiceOutstandingCents) += order.cents;
        }
    };
    for (const InvoicePart& part : parts) {
        snapshot.invoicePaidCents += part.paidCents;
        snapshot.invoiceOutstandingCents += part.outstandingCents;
        const qsizetype count = part.rows.computedCount();
        qsizetype taken = 0;
        for (qsizetype i = 0; keepKeys && i < count; ++i) {
            if (!comesFirst(part.times.at(i), part.ids.at(i)))
                continue;
            snapshot.invoices.append(part.rows, taken, i - taken);
            taken = i;
            addOthersBefore(part.times.at(i), part.ids.at(i));
        }
        snapshot.invoices.append(part.rows, taken, count - taken);
    }
    addOthersBefore(QString(), std::numeric_limits<qint64>::min());
    snapshot.invoiceCount = snapshot.invoices.computedCount();
}

struct CustomerEntry
{
    qint64 orders = 0;
    qint64 cents = 0;
    qint64 last = 0;
};

// The orders in range per customer name, trimmed and lower-cased.
QHash<QString, CustomerEntry> readCustomerEntries(QSqlDatabase& db, const std::optional<Days>& range,
                                                  const QList<OtherOrder>& others, LocalTimes& times)
{
    QHash<QString, CustomerEntry> byCustomer;
    const auto [firstDay, lastDay] = dayNumbers(range);
    QSqlQuery query = sql::exec(db,
                                QStringLiteral("SELECT customerName, SUM(orders), SUM(cents), MAX(lastOn) FROM "
                                               "report_day_customers WHERE day BETWEEN ? AND ? AND customerName <> '' "
                                               "GROUP BY customerName"),
                                {firstDay, lastDay});
    while (query.next()) {
        const QString name = query.value(0).toString().trimmed();
        if (name.isEmpty())
            continue;
        CustomerEntry& entry = byCustomer[name.toLower()];
        entry.orders += query.value(1).toLongLong();
        entry.cents += query.value(2).toLongLong();
        entry.last = std::max(entry.last, times.read(query.value(3).toString()).ms);
    }
    if (query.lastError().isValid())
        throw sql::SqlError(query.lastError().text().toStdString());
    for (const OtherOrder& order : others) {
        const QString name = order.customerName.toString().trimmed();
        if (name.isEmpty())
            continue;
        CustomerEntry& entry = byCustomer[name.toLower()];
        ++entry.orders;
        entry.cents += order.cents;
        entry.last = std::max(entry.last, order.time.ms);
    }
    return byCustomer;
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
    snapshot.invoices = invoiceTable();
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

unsigned partsOf(ReportType type)
{
    switch (type) {
    case ReportType::sales:
        return salesLinesPart | salesCardsPart;
    case ReportType::inventory:
        return inventoryPart;
    case ReportType::purchase:
        return purchasesPart;
    case ReportType::invoice:
        return invoicesPart;
    case ReportType::supplier:
        return suppliersPart;
    case ReportType::profitLoss:
        // The revenue card and the period's purchases note.
        return profitLinesPart | salesCardsPart | purchasesPart;
    case ReportType::customers:
        return customersPart;
    case ReportType::dailySales:
        return dailyPart;
    }
    return 0;
}

Snapshot read(QSqlDatabase& db, const std::optional<Days>& range, unsigned parts)
{
    // Suppliers are credited from every purchase: both come from one walk of the purchases.
    if (parts & suppliersPart)
        parts |= purchasesPart;
    Snapshot snapshot = empty();
    snapshot.parts = parts;
    const Snapshot blank = empty();
    LocalTimes times;
    if (parts & inventoryPart) {
        guarded(
            snapshot, QStringLiteral("products"), [&] { readInventory(db, snapshot); },
            [&] {
                snapshot.inventory = blank.inventory;
                snapshot.inventoryTotalProducts = snapshot.inventoryLowStockCount = snapshot.inventoryStockValueCents =
                    0;
                snapshot.categories = blank.categories;
            });
    }
    // The product index is read once the day sums are up to date (a reader would hold their
    // writing back), beside the orders' reads.
    ProductIndex products;
    std::future<ProductIndex> productsReading;
    bool productsTaken = false;
    const unsigned linesParts = salesLinesPart | profitLinesPart;
    const auto takeProducts = [&] {
        productsTaken = true;
        guarded(
            snapshot, QStringLiteral("products"),
            [&] { products = productsReading.valid() ? productsReading.get() : readProductIndex(sql::handleOf(db)); },
            [&] { products = ProductIndex{}; });
    };
    const unsigned orderParts = linesParts | salesCardsPart | dailyPart | invoicesPart | customersPart;
    QHash<QString, CustomerEntry> byCustomer;
    if (parts & orderParts) {
        guarded(
            snapshot, QStringLiteral("orders"),
            [&] {
                if (sql::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM report_dirty_days)")).toBool()) {
                    sql::TransactionGuard guard(db);
                    reportLedger::refresh(db);
                    guard.commit();
                }
                if (parts & linesParts)
                    productsReading = startProductIndex(db);
                const QList<OtherOrder> others = readOtherOrders(db, range, times);
                if (parts & linesParts)
                    readLines(db, range, others, products, takeProducts, parts, snapshot);
                if (parts & salesCardsPart)
                    readSalesCards(db, range, others, snapshot);
                if (parts & dailyPart)
                    readDaily(db, range, others, snapshot);
                if (parts & invoicesPart)
                    readInvoices(db, range, others, times, snapshot);
                if (parts & customersPart)
                    byCustomer = readCustomerEntries(db, range, others, times);
            },
            [&] {
                for (ReportTable Snapshot::*table :
                     {&Snapshot::sales, &Snapshot::daily, &Snapshot::invoices, &Snapshot::profitLoss})
                    snapshot.*table = blank.*table;
                snapshot.salesTotalCents = snapshot.salesTotalOrders = snapshot.salesTotalCustomers = 0;
                snapshot.invoiceCount = snapshot.invoicePaidCents = snapshot.invoiceOutstandingCents = 0;
                snapshot.cogsCents = 0;
                byCustomer.clear();
            });
    }
    // Orders that could not be read still name a product list that could not be read.
    if ((parts & linesParts) && !productsTaken)
        takeProducts();
    QHash<std::pair<qint64, QString>, SupplierSums> sums;
    if (parts & purchasesPart)
        guarded(
            snapshot, QStringLiteral("purchases"), [&] { readPurchases(db, range, snapshot, sums); },
            [&] {
                snapshot.purchases = blank.purchases;
                snapshot.purchaseTotalCount = snapshot.purchaseTotalCents = snapshot.purchaseDueCents = 0;
                snapshot.supplierTotalPurchasedCents = 0;
                sums.clear();
            });
    if (parts & suppliersPart)
        guarded(
            snapshot, QStringLiteral("suppliers"), [&] { creditSuppliers(readSupplierList(db), sums, snapshot); },
            [&] {
                snapshot.suppliers = blank.suppliers;
                snapshot.supplierTotalCount = 0;
            });
    if (parts & customersPart) {
        guarded(
            snapshot, QStringLiteral("customers"), [&] { readCustomers(db, byCustomer, snapshot); },
            [&] {
                snapshot.customers = blank.customers;
                snapshot.customersTotalCount = 0;
            });
        for (const CustomerEntry& entry : std::as_const(byCustomer))
            snapshot.customersRevenueCents += entry.cents;
    }
    disposeAside(std::move(products));
    return snapshot;
}

void take(Snapshot& into, Snapshot&& from)
{
    const unsigned parts = from.parts;
    if (parts & inventoryPart) {
        std::swap(into.inventory, from.inventory);
        into.inventoryTotalProducts = from.inventoryTotalProducts;
        into.inventoryLowStockCount = from.inventoryLowStockCount;
        into.inventoryStockValueCents = from.inventoryStockValueCents;
        std::swap(into.categories, from.categories);
    }
    if (parts & salesLinesPart)
        std::swap(into.sales, from.sales);
    if (parts & profitLinesPart) {
        std::swap(into.profitLoss, from.profitLoss);
        into.cogsCents = from.cogsCents;
    }
    if (parts & salesCardsPart) {
        into.salesTotalCents = from.salesTotalCents;
        into.salesTotalOrders = from.salesTotalOrders;
        into.salesTotalCustomers = from.salesTotalCustomers;
    }
    if (parts & dailyPart)
        std::swap(into.daily, from.daily);
    if (parts & invoicesPart) {
        std::swap(into.invoices, from.invoices);
        into.invoiceCount = from.invoiceCount;
        into.invoicePaidCents = from.invoicePaidCents;
        into.invoiceOutstandingCents = from.invoiceOutstandingCents;
    }
    if (parts & customersPart) {
        std::swap(into.customers, from.customers);
        into.customersTotalCount = from.customersTotalCount;
        into.customersRevenueCents = from.customersRevenueCents;
    }
    if (parts & purchasesPart) {
        std::swap(into.purchases, from.purchases);
        into.purchaseTotalCount = from.purchaseTotalCount;
        into.purchaseTotalCents = from.purchaseTotalCents;
        into.purchaseDueCents = from.purchaseDueCents;
    }
    if (parts & suppliersPart) {
        std::swap(into.suppliers, from.suppliers);
        into.supplierTotalCount = from.supplierTotalCount;
        into.supplierTotalPurchasedCents = from.supplierTotalPurchasedCents;
    }
    into.parts |= parts;
    // The rows replaced, many small texts, are freed off the caller's thread.
    disposeAside(std::move(from));
}

} // namespace reportReading
