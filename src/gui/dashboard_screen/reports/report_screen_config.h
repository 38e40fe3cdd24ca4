#pragma once

#include "core/providers/report_type.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class ReportTable;
class ReportsProvider;

// What one report shows on the report screen: its texts, its stat cards, its table's columns and
// how it is exported. The screen itself is the same for all eight reports.
struct ReportScreenConfig
{
    // A figure above the table, read from the provider at every notification.
    struct Card
    {
        QString label;
        QString icon;
        QRgb accent = 0;
        std::function<QString(const ReportsProvider&)> value;
        // The icon's colour when it follows the figure (the gross profit's sign); none: the accent.
        std::function<QRgb(const ReportsProvider&)> iconColour;
    };

    // How a cell writes its field.
    enum class Format { text, integer, money, percent };

    struct Column
    {
        QString header;
        // The field the column sorts by.
        QString key;
        Format format = Format::text;
        // The field the cell shows when it is not the sort key's (a date's label).
        QString shownField;
        // The emphasised cell is semi-bold.
        bool emphasis = false;
        // The cell's colour; 0: the table's grey.
        QRgb colour = 0;
        // A colour that follows the cell's value (a status, a profit's sign); none keeps `colour`.
        std::function<std::optional<QRgb>(const QVariant& value)> colourOf;
        int stretch = 2;

        QString field() const { return shownField.isEmpty() ? key : shownField; }
    };

    ReportType type = ReportType::sales;
    // The screen's own name ("SalesReportScreen"); its object name starts in lower case.
    QString screenName;
    // The heading, also the side menu's label.
    QString title;
    QString breadcrumb;
    QList<Card> cards;
    QString searchHint;
    // The search field's share of the filter row, against two for the date filter and one for
    // "Generate Report".
    int searchShare = 2;
    // The inventory's category drop-down between the date filter and the search field.
    bool categoryFilter = false;
    QString tableHeading;
    // A grey line under the table heading; none: no line.
    std::function<QString(const ReportsProvider&)> note;
    // The provider's kept rows of the report.
    std::function<const ReportTable&(const ReportsProvider&)> table;
    QList<Column> columns;
    QString exportTitle;
    QString fileBase;
    // Whether the PDF and the print carry the period line.
    bool periodOnExport = true;

    // The configuration of each of the eight reports.
    static ReportScreenConfig of(ReportType type);
    // A cell's text as the column writes it.
    static QString write(Format format, const QVariant& value);
};
