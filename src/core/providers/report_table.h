#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// The rows of one report as computed for the current range, and the view the screens read: the
// rows ordered by the shared sort key and narrowed by the search text. The rows are computed once
// (off the user interface's thread); a keystroke only walks the kept search texts, and a new sort
// key sorts the positions once.
class ReportTable
{
public:
    ReportTable() = default;
    // `searchFields` name the fields a search looks in.
    ReportTable(QStringList fields, const QStringList& searchFields);

    // Adds a row; its values stand in the order of `fields()`.
    void append(QVariantList values);
    void reserve(qsizetype rows);

    const QStringList& fields() const { return m_fields; }
    // Every row, in the order it was computed.
    qsizetype computedCount() const { return m_rows.size(); }
    const QVariantList& computedRow(qsizetype index) const { return m_rows.at(index); }

    // The view: rows kept by the last `arrange`, in its order.
    qsizetype size() const { return m_view.size(); }
    const QVariantList& row(qsizetype viewRow) const { return m_rows.at(m_view.at(viewRow)); }
    // The value of `field` in the view's row; invalid when the report has no such field.
    QVariant value(qsizetype viewRow, const QString& field) const;
    QVariantMap rowMap(qsizetype viewRow) const;
    QList<QVariantMap> rows() const;

    // Orders the rows by `sortKey` (empty: computed order) and keeps those whose search fields
    // hold `search` ignoring case (a search of blanks keeps every row) and that `keep` accepts;
    // `keepName` names what `keep` accepts, so a longer search text with the same order and the
    // same `keepName` looks only at the rows the shorter one kept.
    void arrange(const QString& sortKey, bool ascending, const QString& search,
                 const std::function<bool(const QVariantList&)>& keep = nullptr, const QString& keepName = QString());

    // Numbers compare by value; anything else by its lower-cased text, code unit by code unit.
    static int compare(const QVariant& a, const QVariant& b);
    // True when `search`, trimmed, is empty, or when one of `loweredTexts` holds it lower-cased.
    static bool matches(const QStringList& loweredTexts, const QString& search);

private:
    void order(const QString& sortKey, bool ascending);

    QStringList m_fields;
    QList<int> m_searchColumns;
    QList<QVariantList> m_rows;
    // Per row, its search fields lower-cased and joined by a NUL, which no typed search holds: one
    // look per row at a keystroke.
    QStringList m_searchTexts;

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
