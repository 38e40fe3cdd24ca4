#include "widgets/row_table_view.h"

#include "theme/scaler.h"
#include "widgets/row_table_model.h"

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
        if (model->look(column).delegate)
            setItemDelegateForColumn(column, model->look(column).delegate(this));
    }

    Scaler::onRescale(this, [this] {
        // The section rule of the global style sheet sets the titles' weight and colour; only their
        // size, which follows the scale, is set here.
        horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { font-size: %1px; }").arg(Scaler::font(12).pixelSize()));
        verticalHeader()->setMinimumSectionSize(1);
        verticalHeader()->setDefaultSectionSize(Scaler::h(60));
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
    int total = 0;
    for (int column = 0; column < m_model->columnCount(); ++column)
        total += m_model->look(column).stretch;
    if (total <= 0)
        return;
    const int width = viewport()->width();
    int used = 0;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const bool last = column == m_model->columnCount() - 1;
        const int share = last ? width - used : width * m_model->look(column).stretch / total;
        setColumnWidth(column, share);
        used += share;
    }
}

void RowTableView::fitHeight()
{
    int height = horizontalHeader()->sizeHint().height();
    for (int row = 0; row < m_model->rowCount(); ++row)
        height += rowHeight(row);
    setFixedHeight(height + 2 * frameWidth());
}
