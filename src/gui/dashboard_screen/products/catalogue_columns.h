#pragma once

#include "gui/theme/palette.h"
#include "gui/widgets/cell_delegate.h"
#include "gui/widgets/row_action_delegate.h"
#include "gui/widgets/row_table_model.h"

#include <QString>

// Columns the catalogue's lists share.
namespace catalogueColumns {

// The empty, faded check-box glyph of the first column: nothing can be selected.
template <typename Row> TableColumn<Row> selectGlyph()
{
    static const QString glyph = QString(QChar(0x2610));
    TableColumn<Row> column{glyph, [](const Row&, int) -> QVariant { return glyph; }};
    column.alignment = Qt::AlignCenter;
    column.stretch = 0;
    column.delegate = [](QObject* parent) -> QAbstractItemDelegate* {
        return new CellDelegate({.size = 16, .colour = palette::grey}, parent);
    };
    return column;
}

// The right-aligned "Action" column, as wide as its icons, painted by `actions` (which the view's
// delegate list then owns).
template <typename Row> TableColumn<Row> actionColumn(RowActionDelegate* actions)
{
    TableColumn<Row> column{QStringLiteral("Action"), [](const Row&, int) -> QVariant { return {}; }};
    column.alignment = Qt::AlignRight | Qt::AlignVCenter;
    column.stretch = 0;
    column.delegate = [actions](QObject* parent) -> QAbstractItemDelegate* {
        actions->setParent(parent);
        return actions;
    };
    return column;
}

// A plain text column of weight `stretch`.
template <typename Row>
TableColumn<Row> text(const QString& title, int stretch, std::function<QString(const Row&)> value)
{
    TableColumn<Row> column{title, [value](const Row& row, int) -> QVariant { return value(row); }};
    column.stretch = stretch;
    return column;
}

} // namespace catalogueColumns
