#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

class QSqlDatabase;

// The compact summary of every stored order that the sales history counts, sums and searches: the
// order's place in the list (its time text and id, the key its page is read by), its total in whole
// cents, and its number and customer in lower case. Held in a few flat buffers, newest first, so
// a shop's whole history takes tens of megabytes and a search is one pass over one text.
class OrderSummaryIndex
{
public:
    struct Key
    {
        QString createdOn;
        qint64 id = 0;
        bool operator==(const Key&) const = default;
    };

    // Every stored order, newest first (time, then the later row among equal times). For a job on
    // the database worker; the line JSON is never read.
    static std::shared_ptr<const OrderSummaryIndex> read(QSqlDatabase& db);

    // Adds an order after those held; the list stays in the order of the calls.
    void append(qint64 id, const QString& createdOn, qint64 cents, const QString& orderNumber,
                const std::optional<QString>& customerName);

    qsizetype size() const { return m_ids.size(); }
    qint64 id(qsizetype position) const { return m_ids.at(position); }
    qint64 cents(qsizetype position) const { return m_cents.at(position); }
    Key key(qsizetype position) const;

    // The positions, in list order, of the orders whose number or customer in lower case contains
    // `query` (given in lower case). With `candidates`, only those positions are tried: a query
    // that contains the previous one matches among the previous matches.
    QList<qint32> matching(QStringView query, const QList<qint32>* candidates = nullptr) const;

private:
    QList<qint64> m_ids;
    QList<qint64> m_cents;
    // The stored time texts one after another (they are plain ASCII digits and signs), with the
    // end of each.
    QByteArray m_times;
    QList<qint32> m_timeEnds;
    // Per order its number and its customer in lower case, each followed by a NUL that no query
    // holds, so no match runs from one text into the next; with the end of each order's part.
    QString m_texts;
    QList<qint32> m_textEnds;
};
