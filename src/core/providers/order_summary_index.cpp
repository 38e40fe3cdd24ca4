/*
 * Builds the in-memory summary of the orders and answers substring searches over it without the
 * database. `read` hands each scanned row to `append`, which grows parallel lists and two flat
 * buffers; an entry's text runs from the previous entry's end offset to its own. `key` and
 * `matching` cut their slices by those offsets, so the lists have to grow together. `inParts`
 * spreads a large search over pool threads that only read the index.
 */
#include "core/providers/order_summary_index.h"

#include "core/services/database/sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

constexpr QChar kSeparator(u'\0');

template <typename Scan> QList<qint32> inParts(qsizetype count, Scan scan)
{
    // A long list is searched in parts side by side; the parts' results join in list order.
    constexpr qsizetype smallest = 20'000;
    // At least 20,000 entries go to each part when there are several: 50,000 entries give two
    // parts, 0 to 25,000 and 25,000 to 50,000, if the machine offers two threads or more.
    const int parts = int(std::clamp<qsizetype>(count / smallest, 1, std::clamp(QThread::idealThreadCount(), 1, 8)));
    // An empty list also lands here and must not reach `scan`, which may read the entry at `last -
    // 1`.
    if (parts == 1)
        return count == 0 ? QList<qint32>() : scan(0, count);
    QList<QFuture<QList<qint32>>> running;
    for (int part = 0; part < parts; ++part) {
        const qsizetype first = count * part / parts;
        const qsizetype last = count * (part + 1) / parts;
        // `scan` is captured by reference, so it has to outlive the tasks; the loop below waits
        // for each result before returning.
        running << QtConcurrent::run([&scan, first, last] { return scan(first, last); });
    }
    QList<qint32> found;
    for (QFuture<QList<qint32>>& part : running)
        found += part.result();
    return found;
}

} // namespace

std::shared_ptr<const OrderSummaryIndex> OrderSummaryIndex::read(QSqlDatabase& db)
{
    auto index = std::make_shared<OrderSummaryIndex>();
    QSqlQuery count = sql::exec(db, QStringLiteral("SELECT COUNT(*) FROM orders"));
    // Used only to reserve memory, so a count that differs from the scan does no harm to the
    // result.
    const qsizetype expected = count.next() ? count.value(0).toLongLong() : 0;
    index->m_ids.reserve(expected);
    index->m_cents.reserve(expected);
    index->m_timeEnds.reserve(expected);
    index->m_textEnds.reserve(expected);
    index->m_times.reserve(expected * 24);
    index->m_texts.reserve(expected * 32);

    QSqlQuery query(db);
    query.setForwardOnly(true);
    // A one-off scan, so not a kept statement. Cents the way a receipt shows them (half a cent away
    // from zero).
    if (!query.prepare(QStringLiteral("SELECT id, createdOn, CAST(ROUND(totalAmount * 100) AS INTEGER), "
                                      "orderNumber, customerName FROM orders ORDER BY createdOn DESC, id DESC")) ||
        !query.exec())
        throw sql::SqlError(query.lastError().text().toStdString());
    while (query.next()) {
        const QVariant customer = query.value(4);
        index->append(query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toLongLong(),
                      query.value(3).toString(),
                      customer.isNull() ? std::nullopt : std::optional<QString>(customer.toString()));
    }
    // `next()` answers false at the end and on an error alike; without this check a broken scan
    // would pass for a shorter history.
    if (query.lastError().isValid())
        throw sql::SqlError(query.lastError().text().toStdString());
    return index;
}

void OrderSummaryIndex::append(qint64 id, const QString& createdOn, qint64 cents, const QString& orderNumber,
                               const std::optional<QString>& customerName)
{
    m_ids.append(id);
    m_cents.append(cents);
    m_times.append(createdOn.toUtf8());
    m_timeEnds.append(qint32(m_times.size()));
    // Number "A-7" with customer "Bo" adds 7 characters, "a-7", NUL, "bo", NUL; without a customer
    // both NULs still follow, making 5.
    m_texts.append(orderNumber.toLower());
    m_texts.append(kSeparator);
    if (customerName)
        m_texts.append(customerName->toLower());
    m_texts.append(kSeparator);
    m_textEnds.append(qint32(m_texts.size()));
}

OrderSummaryIndex::Key OrderSummaryIndex::key(qsizetype position) const
{
    const qint32 start = position == 0 ? 0 : m_timeEnds.at(position - 1);
    return {QString::fromUtf8(m_times.constData() + start, m_timeEnds.at(position) - start), m_ids.at(position)};
}

QList<qint32> OrderSummaryIndex::matching(QStringView query, const QList<qint32>* candidates) const
{
    // An empty query finds nothing here, so listing every order for blank text is left to the
    // caller.
    if (query.isEmpty() || query.contains(kSeparator))
        return {};
    const QStringView all(m_texts);
    const auto startOf = [this](qint32 position) { return position == 0 ? 0 : m_textEnds.at(position - 1); };
    if (candidates) {
        return inParts(candidates->size(), [&](qsizetype first, qsizetype last) {
            QList<qint32> found;
            for (qsizetype i = first; i < last; ++i) {
                const qint32 position = candidates->at(i);
                const qint32 start = startOf(position);
                if (all.sliced(start, m_textEnds.at(position) - start).contains(query))
                    found.append(position);
            }
            return found;
        });
    }
    // One pass over each part of the text: a hit names the order it falls in, and the search goes
    // on from the start of the next order.
    return inParts(m_textEnds.size(), [&](qsizetype first, qsizetype last) {
        QList<qint32> found;
        const qint32 begin = startOf(qint32(first));
        const QStringView part = all.sliced(begin, m_textEnds.at(last - 1) - begin);
        qsizetype from = 0;
        qint32 position = qint32(first);
        while (position < last) {
            const qsizetype hit = part.indexOf(query, from);
            if (hit < 0)
                break;
            // Ends are exclusive, so a hit equal to an end belongs to the next order. With ends 7
            // and 12 and `begin` 0, a hit at 8 skips the first order and stops at the second; the
            // search resumes at 12, so no order is found twice.
            while (m_textEnds.at(position) - begin <= hit)
                ++position;
            found.append(position);
            from = m_textEnds.at(position) - begin;
            ++position;
        }
        return found;
    });
}
