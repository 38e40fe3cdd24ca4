#pragma once

#include "gui/widgets/cell_delegate.h"
#include "gui/widgets/row_table_model.h"

#include <QString>
#include <QVariant>

#include <functional>

// The status badges of the management tables: a filled chip with an optional icon, drawn by the
// `CellDelegate` of the column (the badge's text is the cell's text, its chip the detail).
struct TableBadge
{
    QString text;
    CellChip chip;

    // "Synced" with a check on green, or "Pending" with a sync-problem icon on orange.
    static TableBadge sync(bool synced);
    // "Active" on green, or "Inactive" on red.
    static TableBadge active(bool isActive);
    // "Out" on red when nothing is left, else "Low" on orange.
    static TableBadge stock(double quantity);
    // A badge of any text and colour.
    static TableBadge of(const QString& text, QRgb colour, const QString& icon = {});

    // The delegate of a badge column.
    static QAbstractItemDelegate* delegate(QObject* parent);

    // A column of `Row` whose cells are the badge `badge` gives for the row.
    template <typename Row>
    static TableColumn<Row> column(const QString& title, int stretch, std::function<TableBadge(const Row&)> badge)
    {
        TableColumn<Row> column;
        column.title = title;
        column.stretch = stretch;
        column.value = [badge](const Row& row, int) -> QVariant { return badge(row).text; };
        column.detail = [badge](const Row& row) -> QVariant { return QVariant::fromValue(badge(row).chip); };
        column.delegate = &TableBadge::delegate;
        return column;
    }
};
