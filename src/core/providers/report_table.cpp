/*
 * Stores a report's rows as one flat list of typed cells and serves them sorted and searched
 * without touching the rows themselves. Appending adds cells and one lower-cased search text per
 * row, and drops the kept order and sort keys. arrange() first settles the order, a list of row
 * positions, and then filters those positions into the view that row(), value() and rows() read. A
 * sort can also be made elsewhere: sorted() builds an Order from a copy, and takeOrder() adopts it
 * only while the table still shares the same cell data.
 */
#include "core/providers/report_table.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// The two integer types and the double are the only ones compared by value; a QVariant of another
// type, a bool for instance, is compared as text.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// A missing field takes part as the text of an absent value.
QString textOf(const QVariant& value)
{
    return value.isValid() ? value.toString().toLower() : QStringLiteral("null");
}

} // namespace

// The kind says which member of the union was written, so no other may be read. A missing value
// becomes an invalid QVariant.
QVariant ReportCell::toVariant() const
{
    switch (m_kind) {
    case Kind::text:
        return m_text;
    case Kind::integer:
        return m_integer;
    case Kind::real:
        return m_real;
    case Kind::none:
        break;
    }
    return {};
}

QString ReportCell::toString() const
{
    return m_kind == Kind::text ? m_text : toVariant().toString();
}

// Anything but a whole number goes through QVariant's conversion, so a missing value or a text
// that is no number gives 0.
qint64 ReportCell::toLongLong() const
{
    return m_kind == Kind::integer ? m_integer : toVariant().toLongLong();
}

double ReportCell::toDouble() const
{
    switch (m_kind) {
    case Kind::integer:
        return double(m_integer);
    case Kind::real:
        return m_real;
    default:
        return toVariant().toDouble();
    }
}

// A missing value sorts as the word "null", thus between "north" and "open" rather than first or
// last.
QString ReportCell::loweredText() const
{
    return m_kind == Kind::none ? QStringLiteral("null") : toString().toLower();
}

// Each search field has to be one of `fields`: append() later uses the positions found here as
// cell indexes without checking them.
ReportTable::ReportTable(QStringList fields, const QStringList& searchFields) : m_fields(std::move(fields))
{
    for (const QString& field : searchFields)
        m_searchColumns.append(int(m_fields.indexOf(field)));
}

void ReportTable::append(std::initializer_list<Cell> values)
{
    Q_ASSERT(qsizetype(values.size()) == m_fields.size());
    // The fields joined first and lower-cased once: one text made per row.
    const Cell* cells = values.begin();
    // The usual join is skipped for a single search field. In both branches a missing cell adds an
    // empty text, so a search for "null" does not find it although sorting treats it as that word.
    if (m_searchColumns.size() == 1) {
        m_searchTexts.append(cells[m_searchColumns.first()].toString().toLower());
    } else {
        QString texts;
        for (qsizetype i = 0; i < m_searchColumns.size(); ++i) {
            if (i > 0)
                texts.append(QChar(0));
            texts.append(cells[m_searchColumns.at(i)].toString());
        }
        m_searchTexts.append(std::move(texts).toLower());
    }
    for (const Cell& cell : values)
        m_cells.append(cell);
    ++m_count;
    // The sort keys hold one entry per row, so a new row makes them too short to index. The view
    // may keep its positions, since rows are only added at the end, but the next arrange() must
    // start again from a new order.
    m_keyColumn = -1;
    m_isOrdered = false;
    m_viewValid = false;
}

void ReportTable::append(const ReportTable& from, qsizetype first, qsizetype count)
{
    Q_ASSERT(from.m_fields == m_fields && first >= 0 && first + count <= from.m_count);
    if (count <= 0)
        return;
    const qsizetype width = m_fields.size();
    if (m_count == 0 && first == 0 && count == from.m_count) {
        // The first rows taken whole: shared, not copied.
        m_cells = from.m_cells;
        m_searchTexts = from.m_searchTexts;
    } else {
        // Row positions become cell positions by the row width: with 5 fields, 3 rows from row 2
        // are the 15 cells from cell 10.
        m_cells.append(from.m_cells.mid(first * width, count * width));
        m_searchTexts.append(from.m_searchTexts.mid(first, count));
    }
    m_count += count;
    m_keyColumn = -1;
    m_isOrdered = false;
    m_viewValid = false;
}

void ReportTable::append(ReportTable&& from)
{
    Q_ASSERT(from.m_fields == m_fields);
    // Nothing is added, so the kept order, keys and view remain valid and are left alone.
    if (from.m_count == 0)
        return;
    if (m_count == 0) {
        m_cells = std::move(from.m_cells);
        m_searchTexts = std::move(from.m_searchTexts);
    } else {
        m_cells.append(std::move(from.m_cells));
        m_searchTexts.append(std::move(from.m_searchTexts));
    }
    m_count += std::exchange(from.m_count, 0);
    // A moved-from list promises no particular content; clearing both keeps them in step with the
    // row count just set to 0.
    from.m_cells.clear();
    from.m_searchTexts.clear();
    m_keyColumn = -1;
    m_isOrdered = false;
    m_viewValid = false;
}

void ReportTable::reserve(qsizetype rows)
{
    m_cells.reserve(rows * m_fields.size());
    m_searchTexts.reserve(rows);
}

QVariant ReportTable::value(qsizetype viewRow, const QString& field) const
{
    const qsizetype column = m_fields.indexOf(field);
    return column < 0 ? QVariant() : row(viewRow).at(column);
}

QVariantMap ReportTable::rowMap(qsizetype viewRow) const
{
    QVariantMap map;
    const Row values = row(viewRow);
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        map.insert(m_fields.at(i), values.at(i));
    return map;
}

// Follows the view, not the computed rows: a table that was filled but never arranged gives an
// empty list.
QList<QVariantMap> ReportTable::rows() const
{
    QList<QVariantMap> all;
    all.reserve(m_view.size());
    for (qsizetype i = 0; i < m_view.size(); ++i)
        all.append(rowMap(i));
    return all;
}

int ReportTable::compare(const QVariant& a, const QVariant& b)
{
    if (isNumber(a) && isNumber(b)) {
        // Two whole numbers are compared as such because a double cannot tell every large one
        // apart: 9007199254740992 and 9007199254740993 would come out equal.
        const bool integers = a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double;
        if (integers)
            return a.toLongLong() < b.toLongLong() ? -1 : (a.toLongLong() > b.toLongLong() ? 1 : 0);
        return a.toDouble() < b.toDouble() ? -1 : (a.toDouble() > b.toDouble() ? 1 : 0);
    }
    return textOf(a).compare(textOf(b));
}

// The blanks are trimmed only to decide whether there is a search at all; a search such as "inv "
// still looks for its trailing blank.
bool ReportTable::matches(const QStringList& loweredTexts, const QString& search)
{
    if (search.trimmed().isEmpty())
        return true;
    const QString needle = search.toLower();
    return std::any_of(loweredTexts.begin(), loweredTexts.end(),
                       [&needle](const QString& text) { return text.contains(needle); });
}

void ReportTable::order(const QString& sortKey, bool ascending)
{
    if (m_isOrdered && m_orderKey == sortKey && m_orderAscending == ascending)
        return;
    if (needsSort(sortKey)) {
        takeOrder(sorted(sortKey, ascending));
        return;
    }
    // The view lists positions in the old direction or order, so the next arrange() must not
    // narrow from it.
    m_viewValid = false;
    if (columnOf(sortKey) < 0) {
        // A key that names no field leaves every row equal: the computed order stands.
        m_ordered.resize(m_count);
        std::iota(m_ordered.begin(), m_ordered.end(), qsizetype(0));
    } else {
        // The other direction of the kept key (whose sort keys are kept with it): the order
        // reversed, and each run of equal keys reversed back so that equal rows keep their computed
        // order, as a stable sort leaves them.
        const auto less = [this](qsizetype a, qsizetype b) {
            return m_keysAreNumbers ? m_numberKeys.at(a) < m_numberKeys.at(b)
                                    : m_textKeys.at(a).compare(m_textKeys.at(b)) < 0;
        };
        // With keys 5, 3, 5 for rows 0, 1, 2 the ascending order is 1, 0, 2. Reversed it is 2, 0,
        // 1, and turning the run of fives back gives 0, 2, 1, just what a stable descending sort
        // makes.
        std::reverse(m_ordered.begin(), m_ordered.end());
        for (qsizetype from = 0; from < m_ordered.size();) {
            qsizetype to = from + 1;
            while (to < m_ordered.size() && !less(m_ordered.at(from), m_ordered.at(to)) &&
                   !less(m_ordered.at(to), m_ordered.at(from)))
                ++to;
            std::reverse(m_ordered.begin() + from, m_ordered.begin() + to);
            from = to;
        }
    }
    m_orderKey = sortKey;
    m_orderAscending = ascending;
    m_isOrdered = true;
}

bool ReportTable::needsSort(const QString& sortKey) const
{
    return columnOf(sortKey) >= 0 && !(m_isOrdered && m_orderKey == sortKey);
}

// Compares the address of the cell data instead of the values: copies share it until one of them
// is written to. Tables filled separately with equal rows therefore do not count as the same.
bool ReportTable::holdsRowsOf(const ReportTable& other) const
{
    return m_count == other.m_count && m_cells.constData() == other.m_cells.constData() && m_fields == other.m_fields;
}

ReportTable::Order ReportTable::sorted(const QString& sortKey, bool ascending) const
{
    Order made;
    made.m_cells = m_cells;
    made.m_count = m_count;
    made.m_key = sortKey;
    made.m_ascending = ascending;
    made.m_column = columnOf(sortKey);
    made.m_ordered.resize(m_count);
    std::iota(made.m_ordered.begin(), made.m_ordered.end(), qsizetype(0));
    // A key that names no field leaves every row equal: the computed order stands.
    const qsizetype column = made.m_column;
    if (column < 0)
        return made;
    // The keys outlive the order they were made for: after sorting by a column and going back to
    // the computed order, sorting by that column again only has to sort the positions.
    if (m_keyColumn == column) {
        made.m_keysAreNumbers = m_keysAreNumbers;
        made.m_numberKeys = m_numberKeys;
        made.m_textKeys = m_textKeys;
    } else {
        // Every column of a report holds one kind of value: all numbers compare by value, anything
        // else by its lower-cased text, lower-cased once per column rather than at each comparison.
        made.m_keysAreNumbers = true;
        // One text or missing cell is enough to make the whole column compare as text, where "10"
        // comes before "9".
        for (qsizetype i = 0; i < m_count && made.m_keysAreNumbers; ++i)
            made.m_keysAreNumbers = cellAt(i, column).isNumber();
        if (made.m_keysAreNumbers) {
            made.m_numberKeys.reserve(m_count);
            for (qsizetype i = 0; i < m_count; ++i)
                made.m_numberKeys.append(cellAt(i, column).toDouble());
        } else {
            made.m_textKeys.reserve(m_count);
            for (qsizetype i = 0; i < m_count; ++i)
                made.m_textKeys.append(cellAt(i, column).loweredText());
        }
    }
    const bool numbers = made.m_keysAreNumbers;
    const QList<double>& numberKeys = made.m_numberKeys;
    const QStringList& textKeys = made.m_textKeys;
    const auto less = [&](qsizetype a, qsizetype b) {
        return numbers ? numberKeys.at(a) < numberKeys.at(b) : textKeys.at(a).compare(textKeys.at(b)) < 0;
    };
    // Descending swaps the operands instead of reversing the result, so equal rows keep their
    // computed order in both directions.
    std::stable_sort(made.m_ordered.begin(), made.m_ordered.end(),
                     [&](qsizetype a, qsizetype b) { return ascending ? less(a, b) : less(b, a); });
    return made;
}

// Refuses an order whose rows have since changed, as a write to shared cells moves the table to
// new data. An order by the key already kept is refused too, even in the other direction, which
// order() reaches by reversing.
bool ReportTable::takeOrder(Order order)
{
    if (order.m_count != m_count || order.m_cells.constData() != m_cells.constData() ||
        (m_isOrdered && m_orderKey == order.m_key))
        return false;
    // An order by no field carries no keys, so those of the column sorted last stay usable.
    if (order.m_column >= 0) {
        m_keyColumn = order.m_column;
        m_keysAreNumbers = order.m_keysAreNumbers;
        m_numberKeys = std::move(order.m_numberKeys);
        m_textKeys = std::move(order.m_textKeys);
    }
    m_ordered = std::move(order.m_ordered);
    m_orderKey = std::move(order.m_key);
    m_orderAscending = order.m_ascending;
    m_isOrdered = true;
    m_viewValid = false;
    return true;
}

void ReportTable::arrange(const QString& sortKey, bool ascending, const QString& search,
                          const std::function<bool(const Row&)>& keep, const QString& keepName)
{
    order(sortKey, ascending);
    const bool everyText = search.trimmed().isEmpty();
    const QString needle = everyText ? QString() : search.toLower();
    // A search holding the separator would match across two fields: such a rare one looks field by
    // field.
    const bool splitNeeded = needle.contains(QChar(0));
    // Typing on: every row the longer text matches, the shorter one matched, in the same order.
    const bool narrowing = m_viewValid && keepName == m_viewKeepName && !splitNeeded &&
                           !m_viewNeedle.contains(QChar(0)) && needle.contains(m_viewNeedle);
    // After "in", typing "inv" walks only the rows "in" kept. Deleting back to "in" starts from
    // all ordered rows, since "in" does not contain "inv". An empty earlier search is contained in
    // every text, so the first letter typed narrows as well.
    const QList<qsizetype> from = narrowing ? std::move(m_view) : m_ordered;
    m_view.clear();
    for (qsizetype index : from) {
        // Narrowing does not ask `keep` again, as the rows at hand already passed it. A caller
        // must therefore change `keepName` whenever `keep` would accept other rows, or rows it now
        // accepts stay hidden.
        if (!narrowing && keep && !keep(computedRow(index)))
            continue;
        if (!everyText) {
            // The search texts are stored by computed position, which is what the order and the
            // view hold, so no translation is needed after a sort.
            const QString& texts = m_searchTexts.at(index);
            if (splitNeeded ? !matches(texts.split(QChar(0)), search) : !texts.contains(needle))
                continue;
        }
        m_view.append(index);
    }
    m_viewNeedle = needle;
    m_viewKeepName = keepName;
    m_viewValid = true;
}
