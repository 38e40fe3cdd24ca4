/*
 * Imports in two stages joined by a list of Row values. A pool thread reads, decodes and parses
 * the file into rows that hold either a product or a failure line; the list is then cut into
 * chunks, and each is awaited on the database worker before the next is sent. A failure of one row
 * travels as text beside the others, while a failure of a whole stage reaches the caller as an
 * exception. Each chunk has its own transaction, so trouble in a later one does not undo those
 * already committed.
 */
#include "core/services/csv_import_service.h"

#include "core/csv/csv_reader.h"
#include "core/logging.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using Row = CsvImportService::Row;

// What one transaction of rows came to: a line per failed row in file order, the rows stored, and
// the failure that stopped it early, if any.
struct ChunkOutcome
{
    QStringList failures;
    int stored = 0;
    // Returned as text instead of thrown, because an exception would leave the transaction
    // uncommitted and lose the rows stored before the failure.
    QString fatal;
};

// The reading step's answer, carried back from the pool thread as a value.
struct Parsed
{
    QList<Row> rows;
    // Empty means that parsing succeeded; importFromCsv() tells the two cases apart by this alone.
    QString error;
};

std::runtime_error parsingError(const QString& reason)
{
    return std::runtime_error((QStringLiteral("CSV parsing error: ") + reason).toStdString());
}

// An empty field counts as blank too, since all_of() is true for an empty range.
bool isBlank(const QString& field)
{
    return std::all_of(field.cbegin(), field.cend(), [](QChar c) { return c.isSpace(); });
}

QString driverText(const QSqlError& error)
{
    const QString text = error.databaseText();
    return text.isEmpty() ? error.text() : text;
}

// The INSERT of a new products row: every column of the record but the local id, in the order of
// the record's map.
QString insertStatement()
{
    // A QVariantMap keeps its keys sorted, so the columns come out in a fixed order. storeChunk()
    // binds by position and relies on each product giving the same keys as this default one, with
    // unset fields included; a missing key would shift the later values into the wrong columns.
    const QStringList columns = sql::withoutId(Product().toMap(), 0).keys();
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO products (%1) VALUES (%2)").arg(columns.join(u", "), marks.join(u", "));
}

// A statement prepared once for a whole transaction; throws the driver's text when it fails.
class Statement
{
public:
    Statement(QSqlDatabase& db, const QString& text) : m_query(db)
    {
        // Has to be set before prepare() to take effect. Results are read once from front to back,
        // so no rows need caching.
        m_query.setForwardOnly(true);
        if (!m_query.prepare(text))
            fail();
    }

    QSqlQuery& query() { return m_query; }
    // Runs the statement; false with `error()` set when the driver refuses it.
    bool tryRun() { return m_query.exec(); }
    // For statements whose failure must end the whole chunk; tryRun() is for those whose failure
    // the caller records and handles.
    void run()
    {
        if (!tryRun())
            fail();
    }
    QString error() const { return driverText(m_query.lastError()); }

private:
    [[noreturn]] void fail() const { throw sql::SqlError(error().toStdString()); }

    QSqlQuery m_query;
};

// Stores the products of `rows` in one transaction, each inside its own savepoint so that a refused
// row leaves nothing behind. Stops at a failure that is not one row's, keeping the rows before it.
ChunkOutcome storeChunk(QSqlDatabase& db, const QList<Row>& rows)
{
    ChunkOutcome outcome;
    // Declared before the statements, so if an exception leaves this function they are destroyed
    // first and the guard last.
    sql::TransactionGuard transaction(db);
    Statement insert(db, insertStatement());
    Statement lookup(db, QStringLiteral("SELECT 1 FROM products WHERE sku = ? LIMIT 1"));
    Statement savepoint(db, QStringLiteral("SAVEPOINT import_row"));
    Statement release(db, QStringLiteral("RELEASE import_row"));
    Statement rollback(db, QStringLiteral("ROLLBACK TO import_row"));

    for (const Row& row : rows) {
        if (!row.product) {
            // Rows the parser refused are reported here, between their neighbours, which keeps the
            // failures in file order.
            outcome.failures << row.failure;
            continue;
        }
        const Product& product = *row.product;
        if (!savepoint.tryRun()) {
            outcome.fatal = savepoint.error();
            // Leaves the loop but still reaches commit(), so the rows released so far are kept.
            // This row and those after it are neither stored nor listed as failures.
            break;
        }
        QString failure;
        lookup.query().bindValue(0, product.sku);
        if (!lookup.tryRun()) {
            failure = product.sku + QStringLiteral(": SKU check failed: ") + lookup.error();
        } else {
            // The query sees rows inserted earlier in this transaction, so when a file repeats a
            // SKU the first row is stored and the later one fails. The answer is taken before
            // finish(), which discards the result.
            const bool exists = lookup.query().next();
            lookup.query().finish();
            if (exists) {
                failure = QStringLiteral("SKU %1 already exists").arg(product.sku);
            } else {
                // The map's keys are the statement's columns, in the same order.
                const QVariantMap values = sql::withoutId(product.toMap(), 0);
                int position = 0;
                for (QVariant value : values) {
                    // A null text would be bound as NULL, which the NOT NULL text columns refuse.
                    if (value.typeId() == QMetaType::QString && value.toString().isNull())
                        value = QString(QLatin1String(""));
                    insert.query().bindValue(position++, value);
                }
                // A refused insert, such as a broken constraint, fails this row alone and the loop
                // goes on.
                if (!insert.tryRun())
                    failure = product.sku + QStringLiteral(": Add product failed: ") + insert.error();
                insert.query().finish();
            }
        }
        if (failure.isEmpty()) {
            ++outcome.stored;
        } else {
            outcome.failures << failure;
            // A failed rollback leaves the row's state unknown: the whole transaction goes.
            rollback.run();
        }
        // Needed after a rollback as well: ROLLBACK TO undoes the row's changes but leaves the
        // savepoint open, and the next row's savepoint would then nest inside it.
        release.run();
    }
    transaction.commit();
    return outcome;
}

} // namespace

CsvImportService& CsvImportService::instance()
{
    static CsvImportService service;
    return service;
}

QCoro::Task<QVariantMap> CsvImportService::importFromCsv(QString path)
{
    auto parsing = QtConcurrent::run([path]() {
        Parsed parsed;
        try {
            // The exception is turned into text on the pool thread, so the future always delivers
            // a plain value.
            parsed.rows = parseCsvFile(path);
        } catch (const std::exception& error) {
            parsed.error = errorMessage(error);
        }
        return parsed;
    });
    Parsed parsed = co_await parsing;
    // Tested before anything is handed to the database, which is what keeps an unreadable file
    // from storing a single row.
    if (!parsed.error.isEmpty())
        throw PosError(QStringLiteral("Import failed: ") + parsed.error);
    try {
        auto storing = importProductsToDB(std::move(parsed.rows));
        QVariantMap result = co_await std::move(storing);
        co_return result;
    } catch (const std::exception& error) {
        PosError::rethrowAs(QStringLiteral("Import"), error);
    }
}

QList<Row> CsvImportService::parseCsvFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw parsingError(QStringLiteral("Cannot read %1: %2").arg(QFileInfo(path).fileName(), file.errorString()));
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder returns a lazy object, and converting it to QString is what runs the decoding.
    // With auto here, hasError() would be asked before any byte had been looked at.
    const QString text = decoder(bytes);
    if (decoder.hasError())
        throw parsingError(QStringLiteral("The file is not UTF-8 text"));
    return parseText(text);
}

QList<Row> CsvImportService::parseText(QStringView text)
{
    QList<QStringList> records;
    try {
        records = CsvReader::read(text);
    } catch (const std::exception& error) {
        throw parsingError(QString::fromUtf8(error.what()));
    }
    if (records.size() < 2)
        throw parsingError(QStringLiteral("CSV must contain header + data"));

    // Maps each header name, trimmed and in lower case, to its column. "SalePrice" is found as
    // "saleprice", but inner spaces stay, so "Sale Price" is not.
    QHash<QString, int> keys;
    const QStringList& header = records.first();
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QString key = header.at(i).trimmed().toLower();
        // When a name appears twice in the header, the first column wins.
        if (!keys.contains(key))
            keys.insert(key, int(i));
    }
    const auto name = keys.constFind(QStringLiteral("name"));
    // The name is the one column a file must have; the others fall back to defaults or stay unset.
    if (name == keys.cend())
        throw parsingError(QStringLiteral("Missing \"name\" column"));

    QList<Row> rows;
    // Shared by all rows of the file, because parseProductRow() numbers repeated default SKUs from
    // it.
    QHash<QString, int> defaultSkus;
    bool anyProduct = false;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const QStringList& record = records.at(r);
        const bool blank =
            std::all_of(record.cbegin(), record.cend(), [](const QString& field) { return field.trimmed().isEmpty(); });
        // A blank record adds no row, so it is missing from the total and the failures, yet it
        // still advances the row number used in messages.
        if (blank)
            continue;
        // The length is tested first, because a record may stop before the name column.
        if (*name >= record.size() || isBlank(record.at(*name))) {
            // Counted rows as a spreadsheet shows them: the header is row 1.
            rows.append(Row{std::nullopt, QStringLiteral("Row %1: missing name").arg(r + 1)});
            continue;
        }
        rows.append(Row{parseProductRow(keys, record, defaultSkus), QString()});
        anyProduct = true;
    }
    // A file whose rows all lack a name is refused as a whole, and its single failure lines are
    // dropped with it.
    if (!anyProduct)
        throw parsingError(QStringLiteral("No valid products found"));
    return rows;
}

// Cannot refuse a record: a missing column, an empty field or an unreadable number ends in a
// default or an unset field. That the name is not blank has been checked by parseText().
Product CsvImportService::parseProductRow(const QHash<QString, int>& keys, const QStringList& record,
                                          QHash<QString, int>& defaultSkus)
{
    // The trimmed field of `key`, or empty when the header has no such column or the record stops short.
    const auto value = [&](const QString& key) {
        const int column = keys.value(key, -1);
        return column >= 0 && column < record.size() ? record.at(column).trimmed() : QString();
    };
    const auto text = [&](const QString& key, const QString& fallback) {
        const QString given = value(key);
        return given.isEmpty() ? fallback : given;
    };

    const QDateTime now = Clock::current().now();
    Product product;
    product.name = value(QStringLiteral("name"));
    product.sku = value(QStringLiteral("sku"));
    if (product.sku.isEmpty()) {
        const QString base = QStringLiteral("SKU%1").arg(now.toMSecsSinceEpoch());
        // Three rows without a SKU in millisecond 1700000000000 get SKU1700000000000,
        // SKU1700000000000-2 and SKU1700000000000-3.
        const int taken = defaultSkus.value(base, 0) + 1;
        defaultSkus.insert(base, taken);
        product.sku = taken == 1 ? base : QStringLiteral("%1-%2").arg(base).arg(taken);
    }
    product.category = text(QStringLiteral("category"), QStringLiteral("General"));
    product.brand = text(QStringLiteral("brand"), QStringLiteral("Generic"));
    product.purchasePrice = parseDouble(text(QStringLiteral("purchaseprice"), QStringLiteral("0")));
    product.salePrice = parseDouble(text(QStringLiteral("saleprice"), QStringLiteral("0")));
    const QString margin = value(QStringLiteral("margin"));
    // Left unset when the field is empty, which keeps "no margin given" apart from a margin of 0.
    if (!margin.isEmpty())
        product.margin = parseDouble(margin);
    product.unit = text(QStringLiteral("unit"), QStringLiteral("Pc"));
    product.quantity = parseInt(text(QStringLiteral("quantity"), QStringLiteral("0")), 0);
    product.createdBy = text(QStringLiteral("createdby"), QStringLiteral("admin"));
    const QString description = value(QStringLiteral("description"));
    if (!description.isEmpty())
        product.description = description;
    product.discountValue = parseDouble(text(QStringLiteral("discountvalue"), QStringLiteral("0")));
    product.quantityAlert = parseInt(text(QStringLiteral("quantityalert"), QStringLiteral("0")), 0);
    product.productType = text(QStringLiteral("producttype"), QStringLiteral("product"));
    // The default stands twice: the text "1" covers an empty field, the number 1 a field that is
    // not an integer, such as "active".
    product.status = parseInt(text(QStringLiteral("status"), QStringLiteral("1")), 1);
    product.createdOn = now;
    // Marks the row as waiting to be synchronised; pendingSyncCount() counts rows with this value.
    product.isSynced = 0;
    return product;
}

int CsvImportService::parseInt(const QString& text, int fallback)
{
    QString digits = text;
    // Commas are taken as thousands separators: "1,250" gives 1250, and "1,5" gives 15.
    digits.remove(u',');
    bool ok = false;
    // Read as 64 bits so the range can be tested before narrowing: "3000000000" parses but exceeds
    // an int and gives the fallback, as do "12.5" and "12 pcs".
    const qlonglong value = QLocale::c().toLongLong(digits, &ok);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return fallback;
    return int(value);
}

double CsvImportService::parseDouble(const QString& text)
{
    QString digits = text;
    // With commas gone, only a dot marks decimals, whatever the user's locale: "1,234.50" gives
    // 1234.5, while "12,50" gives 1250.
    digits.remove(u',');
    bool ok = false;
    const double value = QLocale::c().toDouble(digits, &ok);
    // "nan" and "inf" read as numbers, but no price or margin can be one.
    return ok && std::isfinite(value) ? value : 0;
}

QCoro::Task<QVariantMap> CsvImportService::importProductsToDB(QList<Row> rows)
{
    const qsizetype total = rows.size();
    QStringList errors;
    int success = 0;
    try {
        auto opening = DatabaseService::instance().database();
        const DbHandle db = co_await std::move(opening);
        // 4500 rows make chunks of 2000, 2000 and 500, since mid() stops at the end of the list.
        for (qsizetype start = 0; start < total; start += kRowsPerTransaction) {
            const QList<Row> chunk = rows.mid(start, kRowsPerTransaction);
            // The chunk is captured by value because the job runs on the worker's thread.
            auto storing = db->run([chunk](QSqlDatabase& connection) { return storeChunk(connection, chunk); });
            const ChunkOutcome outcome = co_await std::move(storing);
            // Added before the fatal test, so the rows a stopped chunk did commit are in the count
            // that is logged.
            success += outcome.stored;
            errors << outcome.failures;
            if (!outcome.fatal.isEmpty())
                throw std::runtime_error(outcome.fatal.toStdString());
        }
    } catch (const std::exception& error) {
        qCWarning(lcStore).noquote() << QStringLiteral("CSV import stopped after %1 products").arg(success);
        // The caller gets only this message; the counts and row failures gathered so far are not
        // passed on, although the committed rows stay.
        throw std::runtime_error((QStringLiteral("Database import error: ") + errorMessage(error)).toStdString());
    }
    qCDebug(lcStore).noquote() << QStringLiteral("✅ Imported %1 of %2 products").arg(success).arg(total);
    QVariantMap result;
    result.insert(QStringLiteral("success"), success);
    // On this path each row was either stored or left one failure line, so the two counts add up
    // to the total: 4497 stored and 3 failed make 4500.
    result.insert(QStringLiteral("failed"), int(errors.size()));
    result.insert(QStringLiteral("total"), int(total));
    result.insert(QStringLiteral("errors"), errors);
    co_return result;
}
