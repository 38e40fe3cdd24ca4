#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// One report as a value: what the builder shows and what the exports write. Cells are texts as the
// table shows them (amounts already formatted); `numberColumns` marks the columns of counts, amounts
// and margins, which a CSV file writes as numbers (never neutralised as formulas).
struct ReportBundle
{
    QString title;
    QStringList headers;
    QList<QStringList> rows;
    QString summary;
    // The start of the exported file's name, such as "sales_report".
    QString fileBase;
    QSet<int> numberColumns;

    bool isNumberColumn(int column) const { return numberColumns.contains(column); }

    // The builder's base name for a title: lower case, each run of characters other than a-z and
    // 0-9 turned into one "_" ("Profit & Loss" gives "profit_loss").
    static QString fileBaseFor(const QString& title);
};
