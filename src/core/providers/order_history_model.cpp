/*
 * Lists orders newest first, reading cards in pages when rows are shown. A load first reads the
 * top page, so something appears quickly, and then a summary of all orders; until that arrives,
 * fetchMore() extends the list page by page. Once the summary is there, the row count comes from
 * it or from a search's matches, and missing pages are read on demand. Each reset raises
 * m_version, and a read that finishes under an older version is thrown away. Database jobs get
 * copies of what they need and never touch the model.
 */
#include "core/providers/order_history_model.h"

#include "core/logging.h"
#include "core/models/date_text.h"
#include "core/pos_error.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"

#include <QPointer>
#include <QSqlQuery>

#include <algorithm>

namespace {

using Card = OrderHistoryModel::Card;

const QString kLoadFailed = QStringLiteral("Failed to load orders");
// The pages kept around the one read last; farther ones are read again when they come back on screen.
constexpr int keptPagesAround = 128;
// The searches kept for narrowing and for backspaces; each holds at most one position per order.
constexpr qsizetype keptSearches = 12;

// The card columns; the lines are only counted, and an unreadable list counts as none.
const QString kCardColumns =
    QStringLiteral("SELECT id, orderNumber, customerName, status, paymentMethod, "
                   "CASE WHEN json_valid(items) THEN json_array_length(items) ELSE 0 END, totalAmount, createdOn "
                   "FROM orders ");
// The id breaks ties between equal times. Paging by key needs this total order, or orders could be
// repeated or skipped between pages.
const QString kNewestFirst = QStringLiteral(" ORDER BY createdOn DESC, id DESC LIMIT ?");

// Reads columns by position, in the order of kCardColumns.
QList<Card> readCards(QSqlQuery& query)
{
    QList<Card> cards;
    while (query.next()) {
        Card card;
        card.id = query.value(0).toLongLong();
        card.orderNumber = query.value(1).toString();
        if (!query.value(2).isNull())
            card.customerName = query.value(2).toString();
        card.status = query.value(3).toString();
        card.paymentMethod = query.value(4).toString();
        card.lineCount = query.value(5).toInt();
        card.totalAmount = query.value(6).toDouble();
        card.createdOnText = query.value(7).toString();
        // An unreadable time gives an invalid date and the card is still listed. The raw text is
        // kept beside it because the next page's key must compare exactly as stored.
        card.createdOn = dates::parseIso(card.createdOnText).value_or(QDateTime()).toLocalTime();
        cards.append(card);
    }
    return cards;
}

} // namespace

// How one page is read: from the top, from a key on (the key's own order included, or only the
// orders after it), or by the ids of a search's matches.
struct OrderHistoryModel::PageRequest
{
    enum class Kind { Top, From, After, Ids };
    Kind kind = Kind::Top;
    OrderSummaryIndex::Key key;
    QList<qint64> ids;

    // Runs on the database connection with nothing but the request's own data, so the model may
    // change or vanish meanwhile.
    QList<Card> run(QSqlDatabase& db) const
    {
        switch (kind) {
        case Kind::Top: {
            QSqlQuery query = sql::exec(db, kCardColumns + kNewestFirst, {pageSize});
            return readCards(query);
        }
        case Kind::From:
        case Kind::After: {
            const QString idTest = kind == Kind::From ? QStringLiteral("id <= ?") : QStringLiteral("id < ?");
            // With a key of 10:00 and id 7, From gives the orders before 10:00 and those at 10:00
            // with ids up to 7; After leaves out 7 itself. The first time test is implied by the
            // second and offers the database a plain range on createdOn.
            QSqlQuery query =
                sql::exec(db,
                          kCardColumns + QStringLiteral("WHERE createdOn <= ? AND (createdOn < ? OR %1)").arg(idTest) +
                              kNewestFirst,
                          {key.createdOn, key.createdOn, key.id, pageSize});
            return readCards(query);
        }
        case Kind::Ids: {
            // One placeholder per id of the page: the statement's shape depends on the page's size only.
            QStringList marks(ids.size(), QStringLiteral("?"));
            QVariantList values;
            for (const qint64 id : ids)
                values << id;
            QSqlQuery query =
                sql::exec(db, kCardColumns + QStringLiteral("WHERE id IN (%1)").arg(marks.join(u',')), values);
            QList<Card> found = readCards(query);
            QList<Card> ordered;
            // IN returns rows in no promised order, so they are put back into the order of the
            // matches. An order deleted since the summary is left out, which makes the page
            // shorter.
            for (const qint64 id : ids) {
                const auto match =
                    std::find_if(found.cbegin(), found.cend(), [id](const Card& card) { return card.id == id; });
                if (match != found.cend())
                    ordered.append(*match);
            }
            return ordered;
        }
        }
        return {};
    }
};

OrderHistoryModel::OrderHistoryModel(QObject* parent) : QAbstractListModel(parent) {}

OrderHistoryModel::~OrderHistoryModel() = default;

qint64 OrderHistoryModel::listedCount() const
{
    if (!m_index)
        return 0;
    return m_listed ? m_listed->size() : m_index->size();
}

int OrderHistoryModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // Before the summary, just the rows already read count; afterwards all listed rows count, even
    // those whose page is not read yet.
    if (!m_index)
        return m_prefixRows;
    return int(listedCount());
}

QVariant OrderHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Asking for the card also starts the read of a missing page, so a plain paint is enough to
    // bring it in.
    const Card* shown = card(index.row());
    if (role == Qt::DisplayRole)
        return shown ? shown->orderNumber : QString();
    if (role == CardRole)
        return shown != nullptr;
    return {};
}

// True only before the summary, while the rows end at the last page read. After two full pages the
// division gives 2, the third page, and a read of it already under way blocks another.
bool OrderHistoryModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_index && m_prefixRows > 0 && !m_prefixComplete &&
           !m_requested.contains(m_prefixRows / pageSize);
}

void OrderHistoryModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // The task can be dropped: it runs on by itself, and fetchPageOf() catches its failures.
    auto reading = fetchPageOf(m_prefixRows);
    Q_UNUSED(reading);
}

// Gives null for a page not held and starts its read; dataChanged() later has the row painted
// again. The pointer leads into m_pages, so it must not be kept once pages can be dropped or the
// model reset.
const OrderHistoryModel::Card* OrderHistoryModel::card(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    const int page = row / pageSize;
    const auto held = m_pages.constFind(page);
    if (held == m_pages.cend()) {
        // The views ask through const methods, yet a read has to be noted in the model, hence the
        // cast.
        auto reading = const_cast<OrderHistoryModel*>(this)->fetchPageOf(row);
        Q_UNUSED(reading);
        return nullptr;
    }
    const int offset = row % pageSize;
    // A page can hold fewer cards than the rows it stands for, when orders were deleted after the
    // summary was read.
    return offset < held->size() ? &held->at(offset) : nullptr;
}

QCoro::Task<void> OrderHistoryModel::fetchPageOf(int row)
{
    try {
        auto reading = readPage(row / pageSize);
        co_await std::move(reading);
    } catch (const std::exception& error) {
        // The page is asked for again when its rows are painted again.
        qCWarning(lcUi).noquote() << QStringLiteral("Order page failed: ") + PosError::textOf(error);
    }
}

// Before the summary a page is found from the last card of the page before it, which must be held;
// readPage() checks that. With the summary a page's key or ids are looked up directly, so the list
// can jump anywhere.
OrderHistoryModel::PageRequest OrderHistoryModel::requestFor(int page) const
{
    PageRequest request;
    if (!m_index) {
        if (page > 0) {
            request.kind = PageRequest::Kind::After;
            const Card& last = m_pages.value(page - 1).constLast();
            request.key = {last.createdOnText, last.id};
        }
        return request;
    }
    const qsizetype first = qsizetype(page) * pageSize;
    if (!m_listed) {
        request.kind = PageRequest::Kind::From;
        request.key = m_index->key(first);
        return request;
    }
    request.kind = PageRequest::Kind::Ids;
    // The last page is cut at the end of the matches: were pageSize 100, page 2 of 250 matches
    // would ask for rows 200 to 249.
    const qsizetype end = std::min<qsizetype>(first + pageSize, m_listed->size());
    for (qsizetype row = first; row < end; ++row)
        request.ids << m_index->id(m_listed->at(row));
    return request;
}

QCoro::Task<void> OrderHistoryModel::readPage(int page)
{
    // Painting asks for the same page again and again; one held or already being read is not read
    // twice.
    if (m_pages.contains(page) || m_requested.contains(page))
        co_return;
    if (!m_index && page > 0 && !m_pages.contains(page - 1))
        co_return;
    m_requested.insert(page);
    // The version and the request are taken together before the first wait, so the request
    // describes the list of that version.
    const quint64 version = m_version;
    const PageRequest request = requestFor(page);
    QPointer<OrderHistoryModel> self(this);
    const auto dropped = [&self, version] { return !self || self->m_version != version; };

    QList<Card> cards;
    try {
        auto opening = DatabaseService::instance().database();
        const DbHandle db = co_await std::move(opening);
        auto reading = db->run([request](QSqlDatabase& connection) { return request.run(connection); });
        cards = co_await std::move(reading);
    } catch (...) {
        // The mark is removed so that the page can be asked for again. After a reset the set was
        // emptied, and a mark for this page would belong to a newer read.
        if (!dropped())
            m_requested.remove(page);
        throw;
    }
    if (dropped())
        co_return;
    m_requested.remove(page);

    if (!m_index) {
        // Happens when the orders end exactly at a page boundary: the last page was full, so one
        // more read was needed to find the end. Inserting zero rows is not allowed, hence the
        // early return.
        if (cards.isEmpty()) {
            m_prefixComplete = true;
            co_return;
        }
        const int first = m_prefixRows;
        beginInsertRows(QModelIndex(), first, first + int(cards.size()) - 1);
        m_pages.insert(page, cards);
        m_prefixRows += int(cards.size());
        m_prefixComplete = cards.size() < pageSize;
        endInsertRows();
        co_return;
    }
    // Reached with the summary in place, where a dropped page can be read again. For page 200,
    // pages 72 to 328 stay. Before the summary nothing is dropped, because takeIndex() compares
    // all rows read so far.
    for (auto held = m_pages.begin(); held != m_pages.end();) {
        if (std::abs(held.key() - page) > keptPagesAround)
            held = m_pages.erase(held);
        else
            ++held;
    }
    m_pages.insert(page, cards);
    const int first = page * pageSize;
    // The rows already exist, so their data is reported as changed, cut at the row count for a
    // short last page.
    const int last = std::min(first + pageSize, rowCount()) - 1;
    if (last >= first)
        Q_EMIT dataChanged(index(first), index(last));
}

QCoro::Task<void> OrderHistoryModel::load()
{
    return readFromTop(startLoad());
}

// Empties the list at once but starts reading in a later turn of the event loop. If another load
// or search reset comes in between, the version differs and this read never starts.
void OrderHistoryModel::loadSoon()
{
    const quint64 version = startLoad();
    QMetaObject::invokeMethod(
        this,
        [this, version] {
            if (version != m_version)
                return;
            auto reading = readFromTop(version);
            Q_UNUSED(reading);
        },
        Qt::QueuedConnection);
}

// Returns the version that readFromTop() must present. The search text is kept and applied when
// the new summary arrives, but the remembered searches go, since their positions belong to the old
// summary.
quint64 OrderHistoryModel::startLoad()
{
    beginResetModel();
    ++m_version;
    m_pages.clear();
    m_requested.clear();
    m_index.reset();
    m_listed.reset();
    m_listedCents = 0;
    m_recentSearches.clear();
    m_prefixRows = 0;
    m_prefixComplete = false;
    endResetModel();
    finishState(true, true, QString());
    Q_EMIT figuresChanged();
    return m_version;
}

QCoro::Task<void> OrderHistoryModel::readFromTop(quint64 version)
{
    QPointer<OrderHistoryModel> self(this);
    const auto dropped = [&self, version] { return !self || self->m_version != version; };
    try {
        auto first = readPage(0);
        co_await std::move(first);
        if (dropped())
            co_return;
        m_prefixComplete = m_prefixComplete || m_prefixRows < pageSize;
        // The first rows can be shown from here on, while the summary is still being read.
        finishState(false, true, QString());

        auto opening = DatabaseService::instance().database();
        const DbHandle db = co_await std::move(opening);
        auto reading = db->run([](QSqlDatabase& connection) { return OrderSummaryIndex::read(connection); });
        std::shared_ptr<const OrderSummaryIndex> index = co_await std::move(reading);
        if (dropped())
            co_return;
        takeIndex(std::move(index));
        finishState(false, false, QString());
    } catch (const std::exception& error) {
        qCWarning(lcUi).noquote() << kLoadFailed + QStringLiteral(": ") + PosError::textOf(error);
        // Rows already read stay listed. If only the summary failed, m_index is still empty and
        // canFetchMore() can continue page by page.
        if (!dropped())
            finishState(false, false, kLoadFailed);
    }
}

// The summary takes over the rows read so far when they are its first ones (nothing was stored
// in between); otherwise the list starts again from the summary.
void OrderHistoryModel::takeIndex(std::shared_ptr<const OrderSummaryIndex> index)
{
    // With a search pending the listed rows are not the matches, so the list has to be rebuilt.
    bool continues = m_search.trimmed().isEmpty() && index->size() >= m_prefixRows;
    for (int row = 0; continues && row < m_prefixRows; ++row)
        continues = m_pages.value(row / pageSize).at(row % pageSize).id == index->id(row);
    if (!continues) {
        m_index = std::move(index);
        applySearch();
        return;
    }
    qint64 cents = 0;
    for (qsizetype position = 0; position < index->size(); ++position)
        cents += index->cents(position);
    // With 100 rows read and 250 in the summary, rows 100 to 249 are inserted and views keep their
    // place. m_index is set between the two calls because rowCount() switches to the summary at
    // that moment.
    if (index->size() > m_prefixRows) {
        beginInsertRows(QModelIndex(), m_prefixRows, int(index->size()) - 1);
        m_index = std::move(index);
        endInsertRows();
    } else {
        m_index = std::move(index);
    }
    m_listedCents = cents;
    Q_EMIT figuresChanged();
}

void OrderHistoryModel::setSearch(const QString& text)
{
    if (text == m_search)
        return;
    m_search = text;
    // Without a summary the text is just remembered; takeIndex() applies it later.
    if (m_index)
        applySearch();
}

// Needs m_index. It rebuilds the list as a reset, with a new version so that pages being read for
// the previous rows are dropped.
void OrderHistoryModel::applySearch()
{
    beginResetModel();
    ++m_version;
    m_pages.clear();
    m_requested.clear();
    qint64 cents = 0;
    // Blank text lists everything, but other text is not trimmed: "ann " is searched with its
    // space.
    if (m_search.trimmed().isEmpty()) {
        m_listed.reset();
        for (qsizetype position = 0; position < m_index->size(); ++position)
            cents += m_index->cents(position);
    } else {
        const QString query = m_search.toLower();
        const QList<qint32>* known = nullptr;
        const QList<qint32>* wider = nullptr;
        qsizetype widerLength = 0;
        // Looks for the same query or else the longest remembered one contained in it. Whatever
        // matches "anna" also matches "ann", so searching within the matches of "ann" loses
        // nothing, and "ann" is preferred to "an".
        for (const auto& [text, matches] : std::as_const(m_recentSearches)) {
            if (text == query) {
                known = &matches;
            } else if (text.size() > widerLength && query.contains(text)) {
                wider = &matches;
                widerLength = text.size();
            }
        }
        // Copied before the append below, which may move the remembered entries that known and
        // wider point into.
        QList<qint32> matches = known ? *known : m_index->matching(query, wider);
        if (!known) {
            m_recentSearches.append({query, matches});
            // The thirteenth different search pushes out the oldest. Using one again does not
            // renew its place.
            if (m_recentSearches.size() > keptSearches)
                m_recentSearches.removeFirst();
        }
        for (const qint32 position : std::as_const(matches))
            cents += m_index->cents(position);
        m_listed = std::move(matches);
    }
    m_listedCents = cents;
    endResetModel();
    Q_EMIT figuresChanged();
}

void OrderHistoryModel::finishState(bool loading, bool indexing, const QString& error)
{
    // Notifies on a real change alone, so repeated calls with the same state cost the screen
    // nothing.
    if (loading == m_loading && indexing == m_indexing && error == m_error)
        return;
    m_loading = loading;
    m_indexing = indexing;
    m_error = error;
    Q_EMIT stateChanged();
}

// Reads the full row afresh, since cards carry a line count but not the lines. Gives no value when
// the order is no longer stored; database failures reach the caller.
QCoro::Task<std::optional<Order>> OrderHistoryModel::readOrder(qint64 id)
{
    auto opening = DatabaseService::instance().database();
    const DbHandle db = co_await std::move(opening);
    auto reading = db->run([id](QSqlDatabase& connection) -> std::optional<Order> {
        const std::optional<QVariantMap> row =
            sql::selectOne(connection, QStringLiteral("SELECT * FROM orders WHERE id = ?"), {id});
        if (!row)
            return std::nullopt;
        return Order::fromMap(*row);
    });
    std::optional<Order> order = co_await std::move(reading);
    co_return order;
}
