#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <initializer_list>
#include <type_traits>

// One value of a row: a text, a whole number, a real number, or none.
class ReportCell
{
public:
    ReportCell() = default;
    ReportCell(QString text) : m_text(std::move(text)), m_kind(Kind::text) {}
    template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) ReportCell(T number)
        : m_integer(qint64(number)), m_kind(Kind::integer)
    {
    }
    ReportCell(double number) : m_real(number), m_kind(Kind::real) {}

    bool isNumber() const { return m_kind == Kind::integer || m_kind == Kind::real; }
    // As the value QVariant the report's rows were written with.
    QVariant toVariant() const;
    // A text as it is, a number as QVariant writes it; a missing value as an empty text.
    QString toString() const;
    qint64 toLongLong() const;
    double toDouble() const;
    // The text sorted and searched by: lower-cased, a missing value as "null".
    QString loweredText() const;

private:
    enum class Kind : quint8 { none, text, integer, real };

    QString m_text;
    union {
        qint64 m_integer = 0;
        double m_real;
    };
    Kind m_kind = Kind::none;
};

// A cell holds no pointer into itself: lists of them move in bulk.
Q_DECLARE_TYPEINFO(ReportCell, Q_RELOCATABLE_TYPE);

// The rows of one report as computed for the current range, and the view the screens read: the
// rows ordered by the shared sort key and narrowed by the search text. The rows are computed once
// (off the user interface's thread); a keystroke only walks the kept search texts, and a new sort
// key sorts the positions once. The values of every row stand in one flat list of typed cells: a
// year of invoices makes no list and no value object per row.
class ReportTable
{
public:
    using Cell = ReportCell;

    // A row by index, its cells read by column.
    class Row
    {
    public:
        Row(const Cell* cells) : m_cells(cells) {}
        QVariant at(qsizetype column) const { return m_cells[column].toVariant(); }
        const Cell& cell(qsizetype column) const { return m_cells[column]; }

    private:
        const Cell* m_cells;
    };

    ReportTable() = default;
    // `searchFields` name the fields a search looks in.
    ReportTable(QStringList fields, const QStringList& searchFields);

    // Adds a row; its values stand in the order of `fields()`.
    void append(std::initializer_list<Cell> values);
    void reserve(qsizetype rows);
    // Adds `count` computed rows of `from`, a table of the same fields, from its row `first`: rows
    // made on other threads join without being searched and lower-cased again.
    void append(const ReportTable& from, qsizetype first, qsizetype count);
    // Every row of `from`, its cells moved rather than copied.
    void append(ReportTable&& from);

    const QStringList& fields() const { return m_fields; }
    // Every row, in the order it was computed.
    qsizetype computedCount() const { return m_count; }
    Row computedRow(qsizetype index) const { return Row(m_cells.constData() + index * m_fields.size()); }

    // The view: rows kept by the last `arrange`, in its order.
    qsizetype size() const { return m_view.size(); }
    Row row(qsizetype viewRow) const { return computedRow(m_view.at(viewRow)); }
    // The value of `field` in the view's row; invalid when the report has no such field.
    QVariant value(qsizetype viewRow, const QString& field) const;
    QVariantMap rowMap(qsizetype viewRow) const;
    QList<QVariantMap> rows() const;

    // Orders the rows by `sortKey` (empty: computed order) and keeps those whose search fields
    // hold `search` ignoring case (a search of blanks keeps every row) and that `keep` accepts;
    // `keepName` names what `keep` accepts, so a longer search text with the same order and the
    // same `keepName` looks only at the rows the shorter one kept.
    void arrange(const QString& sortKey, bool ascending, const QString& search,
                 const std::function<bool(const Row&)>& keep = nullptr, const QString& keepName = QString());

    // The rows ordered by one key, made from a copy of the table (the copy shares the rows and is
    // only read, so a worker thread may make it) and kept by the table with `takeOrder`.
    class Order
    {
    public:
        const QString& key() const { return m_key; }

    private:
        friend class ReportTable;
        // The rows it orders: shared with the table it was made from, so that table's rows are
        // known by their data while this lives.
        QList<Cell> m_cells;
        qsizetype m_count = 0;
        QString m_key;
        bool m_ascending = true;
        qsizetype m_column = -1;
        bool m_keysAreNumbers = false;
        QList<double> m_numberKeys;
        QStringList m_textKeys;
        QList<qsizetype> m_ordered;
    };

    // True when ordering by `sortKey` sorts the rows anew: the key names a field and the rows are
    // not ordered by it in either direction (the other direction only reverses the kept order).
    bool needsSort(const QString& sortKey) const;
    // The key and direction of the kept order; none while the rows were never ordered.
    bool isOrdered() const { return m_isOrdered; }
    const QString& orderKey() const { return m_orderKey; }
    bool orderAscending() const { return m_orderAscending; }
    // True when `other` holds these very rows (a copy of this table, or this table a copy of it).
    bool holdsRowsOf(const ReportTable& other) const;
    // Sorts the rows by `sortKey` as `arrange` does, the table left as it is; safe on a worker
    // thread over a copy nobody writes to.
    Order sorted(const QString& sortKey, bool ascending) const;
    // Keeps `order` as the table's order when it was made of these rows and the rows are not
    // already ordered by its key; the view stands until the next `arrange`. True when kept.
    bool takeOrder(Order order);

    // Numbers compare by value; anything else by its lower-cased text, code unit by code unit.
    static int compare(const QVariant& a, const QVariant& b);
    // True when `search`, trimmed, is empty, or when one of `loweredTexts` holds it lower-cased.
    static bool matches(const QStringList& loweredTexts, const QString& search);

private:
    void order(const QString& sortKey, bool ascending);
    qsizetype columnOf(const QString& sortKey) const { return sortKey.isEmpty() ? -1 : m_fields.indexOf(sortKey); }
    const Cell& cellAt(qsizetype index, qsizetype column) const { return m_cells.at(index * m_fields.size() + column); }

    QStringList m_fields;
    QList<int> m_searchColumns;
    // Row after row, `fields().size()` cells each.
    QList<Cell> m_cells;
    qsizetype m_count = 0;
    // Per row, its search fields lower-cased and joined by a NUL, which no typed search holds: one
    // look per row at a keystroke.
    QStringList m_searchTexts;

    // The sort keys of the kept order's column, kept until a row is added or another column is
    // sorted by.
    qsizetype m_keyColumn = -1;
    bool m_keysAreNumbers = false;
    QList<double> m_numberKeys;
    QStringList m_textKeys;

    QList<qsizetype> m_ordered;
    QString m_orderKey;
    bool m_orderAscending = true;
    bool m_isOrdered = false;
    QList<qsizetype> m_view;
    // What the view was narrowed by; `m_viewValid` is false until a view was made of the order.
    QString m_viewNeedle;
    QString m_viewKeepName;
    bool m_viewValid = false;
};
