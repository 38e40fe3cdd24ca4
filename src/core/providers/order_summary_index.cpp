#include "core/providers/order_summary_index.h"

#include "core/services/database/sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

constexpr QChar kSeparator(u'\0');

} // namespace

std::shared_ptr<const OrderSummaryIndex> OrderSummaryIndex::read(QSqlDatabase& db)
{
    auto index = std::make_shared<OrderSummaryIndex>();
    QSqlQuery count = sql::exec(db, QStringLiteral("SELECT COUNT(*) FROM orders"));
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
    QList<qint32> found;
    if (query.isEmpty() || query.contains(kSeparator))
        return found;
    const QStringView all(m_texts);
    if (candidates) {
        for (const qint32 position : *candidates) {
            const qint32 start = position == 0 ? 0 : m_textEnds.at(position - 1);
            if (all.sliced(start, m_textEnds.at(position) - start).contains(query))
                found.append(position);
        }
        return found;
    }
    // One pass over the whole text: each hit names the order it falls in, and the search goes on
    // from the start of the next order.
    qsizetype from = 0;
    qint32 position = 0;
    const qint32 count = qint32(m_textEnds.size());
    while (position < count) {
        const qsizetype hit = all.indexOf(query, from);
        if (hit < 0)
            break;
        while (m_textEnds.at(position) <= hit)
            ++position;
        found.append(position);
        from = m_textEnds.at(position);
        ++position;
    }
    return found;
}
