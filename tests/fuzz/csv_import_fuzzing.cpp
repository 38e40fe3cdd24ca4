/*
 * Generates CSV inputs from a seed, runs each through the real import service and compares the
 * outcome with the number of rows in the products table. For each case the driver makes a
 * generator, picks random bytes or a damaged valid file, and passes them to a check that writes
 * the file, imports it and returns the first broken rule as text. An empty text means the rules
 * held. Rows from earlier cases stay in the table, so the check works with differences in the
 * count, not with totals.
 */
#include "fuzz/csv_import_fuzzing.h"

#include "core/pos_error.h"
#include "core/services/csv_import_service.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"
#include "support/await.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <qcoro/qcorotask.h>

#include <random>

namespace csvfuzz {
namespace {

// Valid files to start from: every column, quoting, blank and nameless rows, duplicate SKUs.
const char* const kSeeds[] = {
    "name,sku,category,brand,purchasePrice,salePrice,margin,unit,quantity,createdBy,description,discountValue,"
    "quantityAlert,productType,status\n"
    "Tea,T-1,Drinks,Leaf,80,100,,box,12,owner,\"Green, loose\",0,3,product,1\n"
    "Coffee,\"00123\",Drinks,Bean,\"1,250.50\",1500,abc,bag,12.5,owner,\"Line\nbreak\",5,x,product,active\n"
    ",,,,\n"
    "Tea again,T-1,Drinks,Leaf,1,2,,,,,,,,,\n",
    "\xEF\xBB\xBF Name ,SKU\r\nMilk,M1\r\n\"Quoted \"\"name\"\"\",M2\r\n,M3\r\n\r\nBread,\r\n",
    "sku,name\n1,a\n2,b\n,c\n,d\n3,\n",
};

// Bytes that steer the reader into its corners.
const char kSpecials[] = {'"', ',', '\n', '\r', ' ', '\t', '=', '0', 'a', '\xEF', '\xBB', '\xBF', '\xC3', '\x80', '\0'};

// Between 0 and 400 bytes, about half of them uniform and half from the special bytes, so quotes,
// separators and pieces of UTF-8 sequences turn up far more often than by pure chance.
QByteArray randomBytes(std::mt19937& random)
{
    std::uniform_int_distribution<int> length(0, 400);
    std::uniform_int_distribution<int> byte(0, 255);
    // The array is a list of single chars without a terminator, so its size is the number of
    // entries, and the NUL at its end is an entry like the others.
    std::uniform_int_distribution<int> special(0, int(sizeof kSpecials) - 1);
    QByteArray bytes;
    const int size = length(random);
    for (int i = 0; i < size; ++i)
        bytes.append(random() % 2 ? char(byte(random)) : kSpecials[special(random)]);
    return bytes;
}

// Starts from a valid file and makes 0 to 7 edits; with 0 the file goes through undamaged.
QByteArray mutated(std::mt19937& random)
{
    QByteArray bytes(kSeeds[random() % std::size(kSeeds)]);
    std::uniform_int_distribution<int> special(0, int(sizeof kSpecials) - 1);
    const int edits = int(random() % 8);
    // Removing or truncating can empty the text. The loop stops then, because the position below
    // is taken modulo the size.
    for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
        const qsizetype at = qsizetype(random() % bytes.size());
        switch (random() % 5) {
        case 0:
            bytes[at] = kSpecials[special(random)];
            break;
        case 1:
            bytes.insert(at, kSpecials[special(random)]);
            break;
        case 2:
            // Takes out 1 to 4 bytes; near the end only what is left is removed.
            bytes.remove(at, 1 + qsizetype(random() % 4));
            break;
        case 3: // a copy of some line, so SKUs repeat
            bytes.insert(at, bytes.mid(at, 1 + qsizetype(random() % 40)));
            break;
        default:
            bytes.truncate(at);
            break;
        }
    }
    return bytes;
}

qint64 storedProducts()
{
    const DbHandle db = await(DatabaseService::instance().database());
    return await(db->run([](QSqlDatabase& connection) {
        return sql::scalar(connection, QStringLiteral("SELECT COUNT(*) FROM products")).toLongLong();
    }));
}

// The pattern is anchored at both ends and lists the causes one by one, so a new or reworded
// whole-file error has to be added here or the fuzz reports it as unexpected.
bool knownFileFailure(const QString& message)
{
    static const QRegularExpression pattern(
        QStringLiteral("^Import failed: CSV parsing error: (CSV must contain header \\+ data|Missing \"name\" "
                       "column|No valid products "
                       "found|The file is not UTF-8 text|Unterminated quoted field in row \\d+)$"));
    return pattern.match(message).hasMatch();
}

bool knownRowFailure(const QString& line)
{
    // SKUs and names come from quoted fields that may contain line breaks, so the dot has to match
    // those too.
    static const QRegularExpression pattern(
        QStringLiteral("^(Row \\d+: missing name|SKU .* already exists|.*: Add product failed: .*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(line).hasMatch();
}

// The broken promise of one import of `bytes`, or an empty text.
QString check(const QByteArray& bytes, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QStringLiteral("cannot write the case file");
    // Closing flushes the bytes before the import opens the same path.
    file.close();

    const qint64 before = storedProducts();
    QVariantMap result;
    try {
        result = await(CsvImportService::instance().importFromCsv(path));
    } catch (const PosError& error) {
        // Only PosError counts as an orderly failure. Another exception type is not caught here
        // and leaves the fuzz altogether.
        if (!knownFileFailure(error.message()))
            return QStringLiteral("unexpected failure: ") + error.message();
        // A whole-file failure must be all or nothing, with no rows stored before the error was
        // found.
        if (storedProducts() != before)
            return QStringLiteral("a failed import stored rows");
        return {};
    }
    const int success = result.value("success").toInt();
    const int failed = result.value("failed").toInt();
    const QStringList errors = result.value("errors").toStringList();
    if (success + failed != result.value("total").toInt())
        return QStringLiteral("counts do not add up");
    if (errors.size() != failed)
        return QStringLiteral("%1 failure lines for %2 failed").arg(errors.size()).arg(failed);
    for (const QString& line : errors)
        if (!knownRowFailure(line))
            return QStringLiteral("unexpected failure line: ") + line;
    // The table must have grown by exactly the reported successes: 3 reported with 2 new rows is a
    // broken promise, even if the counts add up.
    if (storedProducts() - before != success)
        return QStringLiteral("%1 rows stored for %2 reported").arg(storedProducts() - before).arg(success);
    return {};
}

} // namespace

// Stops at the first broken promise. Case i uses seed + i, so `run(caseSeed, 1)` generates the
// reported input again.
QString run(std::uint32_t seed, int cases)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QDir().mkpath(dir);
    // One path serves all cases; each check truncates and rewrites it.
    const QString path = QDir(dir).filePath(QStringLiteral("fuzz-case.csv"));
    for (int i = 0; i < cases; ++i) {
        // Unsigned addition wraps, so a seed near the upper limit simply continues from 0.
        const std::uint32_t caseSeed = seed + std::uint32_t(i);
        std::mt19937 random(caseSeed);
        // About one case in three is random bytes, the others are mutated files.
        const QByteArray bytes = random() % 3 == 0 ? randomBytes(random) : mutated(random);
        const QString broken = check(bytes, path);
        // The input is given in hex because it may hold NULs or bytes that are not text. The two
        // texts are filled in by one arg() call, so a "%1" inside the message is not taken for a
        // placeholder.
        if (!broken.isEmpty())
            return QStringLiteral("case seed %1: %2; input %3")
                .arg(caseSeed)
                .arg(broken, QString::fromLatin1(bytes.toHex()));
    }
    return {};
}

} // namespace csvfuzz
