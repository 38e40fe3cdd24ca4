/*
 * Sizes a table view from its model. `fitColumns` shares out the width on every resize.
 * `fitHeight` adds up header and rows after a rescale, a model reset, an insertion or removal of
 * rows, or a new row limit. Both read the model given to the constructor, as well as the column
 * looks that came with it.
 */
#include "gui/widgets/row_table_view.h"

#include "gui/theme/scaler.h"
#include "gui/widgets/row_table_model.h"

#include <QHeaderView>

RowTableView::RowTableView(RowTableModel* model, QWidget* parent) : QTableView(parent), m_model(model)
{
    setProperty("rows", QStringLiteral("lined"));
    setModel(model);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    for (int column = 0; column < model->columnCount(); ++column) {
        // Qt does not take ownership of a column's delegate, so the view offers itself as the
        // parent. The factory runs once per column, here.
        if (model->look(column).delegate)
            setItemDelegateForColumn(column, model->look(column).delegate(this));
    }

    Scaler::onRescale(this, [this] {
        // The section rule of the global style sheet sets the titles' weight and colour; only their
        // size, which follows the scale, is set here.
        horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { font-size: %1px; }").arg(Scaler::font(12).pixelSize()));
        // A minimum of 1 px keeps the header's own lower limit out of the way of small scaled
        // rows.
        verticalHeader()->setMinimumSectionSize(1);
        verticalHeader()->setDefaultSectionSize(Scaler::h(60));
        // Comes last, since it adds up the row heights just set.
        fitHeight();
    });
    connect(model, &QAbstractItemModel::modelReset, this, &RowTableView::fitHeight);
    connect(model, &QAbstractItemModel::rowsInserted, this, &RowTableView::fitHeight);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &RowTableView::fitHeight);
}

void RowTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    fitColumns();
}

void RowTableView::fitColumns()
{
    // Columns of stretch 0 are as wide as their content (the title, or what the delegate asks for
    // the first row: an action cell is alike on every row); the others share the rest.
    const int columns = m_model->columnCount();
    QList<int> widths(columns, 0);
    int total = 0;
    int fixed = 0;
    // Remembers which column will absorb the rounding remainder.
    int lastStretched = -1;
    for (int column = 0; column < columns; ++column) {
        const int stretch = m_model->look(column).stretch;
        total += stretch;
        if (stretch > 0) {
            lastStretched = column;
            continue;
        }
        // The title in the header's bold at its scaled size, with the section's padding.
        int content =
            QFontMetrics(Scaler::font(12, QFont::Bold)).horizontalAdvance(m_model->look(column).title) + 2 * 6 + 2;
        // An empty table has no cell to measure, so the title alone decides the width.
        if (m_model->rowCount() > 0) {
            const QModelIndex first = m_model->index(0, column);
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            content = qMax(content, itemDelegateForIndex(first)->sizeHint(option, first).width());
        }
        widths[column] = content;
        fixed += content;
    }
    // When the content columns already overfill the viewport, the others get 0 rather than a
    // negative width.
    const int rest = qMax(0, viewport()->width() - fixed);
    int used = 0;
    for (int column = 0; column < columns; ++column) {
        const int stretch = m_model->look(column).stretch;
        if (stretch <= 0)
            continue;
        // Integer division can leave pixels over, so the last stretching column takes the
        // remainder: 100 px over three columns of stretch 1 gives 33, 33 and 34.
        widths[column] = column == lastStretched ? rest - used : rest * stretch / total;
        used += widths[column];
    }
    for (int column = 0; column < columns; ++column)
        setColumnWidth(column, widths[column]);
}

void RowTableView::setMaximumVisibleRows(int rows)
{
    // A negative limit counts as 0, which means no limit.
    m_maximumRows = qMax(0, rows);
    fitHeight();
}

void RowTableView::fitHeight()
{
    const int rows = m_model->rowCount();
    // A list exactly at the limit is not capped: with a limit of 5, five rows show whole and a
    // sixth allows the scroll bar.
    const bool capped = m_maximumRows > 0 && rows > m_maximumRows;
    int height = horizontalHeader()->sizeHint().height();
    for (int row = 0; row < (capped ? m_maximumRows : rows); ++row)
        height += rowHeight(row);
    setVerticalScrollBarPolicy(capped ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The fixed height covers the whole widget, so the frame above and below is added.
    setFixedHeight(height + 2 * frameWidth());
}
