#pragma once

#include "core/models/order.h"
#include "core/providers/order_summary_index.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The stored orders of the sales history, newest first, for a list view: only the pages on screen
// are read, on the database worker, by the key of their first order (time text, then id) and never
// by position, so a page costs the same at the top and at the end of a shop's history. An order's
// line JSON is read only when its card is on screen, and only to count its lines.
//
// A load reads the first page at once and then, behind `isIndexing()`, the compact summary of every
// order (`OrderSummaryIndex`), from which the count, the sum and the search are worked out on the
// user-interface thread without asking the database again. The search matches the text as typed,
// in lower case, against each order's number and customer in lower case; a blank text lists every
// order.
class OrderHistoryModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // What one card shows.
    struct Card
    {
        qint64 id = 0;
        QString orderNumber;
        std::optional<QString> customerName;
        QString status;
        QString paymentMethod;
        int lineCount = 0;
        double totalAmount = 0;
        QDateTime createdOn;
        // The stored time text: the key the next page is read after.
        QString createdOnText;
        bool operator==(const Card&) const = default;
    };

    enum Role {
        // The row's Card, or nothing while its page is being read.
        CardRole = Qt::UserRole + 1,
    };

    static constexpr int pageSize = 40;

    explicit OrderHistoryModel(QObject* parent = nullptr);
    ~OrderHistoryModel() override;

    // No page has arrived since the last load started.
    bool isLoading() const { return m_loading; }
    // The summary is being read: the count, the sum and the search wait for it.
    bool isIndexing() const { return m_indexing; }
    // "Failed to load orders" when the last load failed, else empty.
    QString error() const { return m_error; }

    QString search() const { return m_search; }
    // The number and the sum of the orders listed; meaningful once the summary is read.
    qint64 listedCount() const;
    double listedTotal() const { return double(m_listedCents) / 100.0; }

    // Reloads from the store: the first page, then the summary. The search is applied again when
    // the summary arrives. A failure keeps the rows of the last load.
    QCoro::Task<void> load();
    // As `load`, for a screen that does not await it: the model empties and shows loading now, and
    // the reads start once control is back in the event loop, only if the model is still there and
    // no later load began. A screen built and closed at once leaves no read waiting behind it.
    void loadSoon();
    // Lists the orders matching `text` (kept as typed). Before the summary arrives the text is only
    // kept, and applied when it does.
    void setSearch(const QString& text);

    // The card of `row` when its page has arrived; asks for the page otherwise.
    const Card* card(int row) const;
    // Reads the page holding `row` now, if it is not held yet; completes when it is.
    QCoro::Task<void> fetchPageOf(int row);
    // The whole stored order of `id` (for its receipt), or none when it is gone.
    static QCoro::Task<std::optional<Order>> readOrder(qint64 id);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    // Loading, indexing or the error changed.
    void stateChanged();
    // The listed count and sum changed.
    void figuresChanged();

private:
    struct PageRequest;

    QCoro::Task<void> readPage(int page);
    // Empties the model for a new load and marks it loading; answers the load's version.
    quint64 startLoad();
    QCoro::Task<void> readFromTop(quint64 version);
    void applySearch();
    void takeIndex(std::shared_ptr<const OrderSummaryIndex> index);
    PageRequest requestFor(int page) const;
    void finishState(bool loading, bool indexing, const QString& error);

    bool m_loading = false;
    bool m_indexing = false;
    QString m_error;
    QString m_search;

    // Before the summary arrives the rows are the pages read from the top, one after the other.
    int m_prefixRows = 0;
    bool m_prefixComplete = false;

    std::shared_ptr<const OrderSummaryIndex> m_index;
    // The positions in the summary that are listed; none lists all of them.
    std::optional<QList<qint32>> m_listed;
    qint64 m_listedCents = 0;
    // The latest searches' lower-case queries with their positions, oldest first: typing on
    // narrows the matches of a query the new one contains, and a backspace finds its result here.
    QList<std::pair<QString, QList<qint32>>> m_recentSearches;

    QHash<int, QList<Card>> m_pages;
    mutable QSet<int> m_requested;
    // Changes with every load and every new list, so a page read for an older list is dropped.
    quint64 m_version = 0;
};
