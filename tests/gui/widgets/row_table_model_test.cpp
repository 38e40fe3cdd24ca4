/*
 * Checks how column descriptions turn typed rows into table cells, and how the view sizes itself
 * around them. The model asks each column's function for its text, and the view takes its height
 * from the rows and its column widths from the stretch values. Both tests share saleColumns().
 */
#include "gui/widgets/row_table_model.h"

#include "gui/theme/scaler.h"
#include "gui/widgets/row_table_view.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Sale
{
    QString customer;
    double amount = 0;
};

// The customer column spells out alignment, stretch 2, an empty delegate and a detail function
// that gives the name's length. The first column leaves these at their defaults.
QList<TableColumn<Sale>> saleColumns()
{
    return {
        {QStringLiteral("#"), [](const Sale&, int index) { return QString::number(index + 1); }},
        {QStringLiteral("Customer"),
         [](const Sale& sale, int) { return sale.customer; },
         Qt::AlignLeft | Qt::AlignVCenter,
         2,
         {},
         [](const Sale& sale) { return QVariant(sale.customer.size()); }},
        {QStringLiteral("Amount"), [](const Sale& sale, int) { return QString::number(sale.amount, 'f', 2); },
         Qt::AlignRight | Qt::AlignVCenter, 1},
    };
}

} // namespace

TEST(RowTableModel, CellsComeFromTheColumnsOfTypedRows)
{
    TypedTableModel<Sale> model(saleColumns());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 3);
    model.setRows({{QStringLiteral("Ayesha"), 960.85}, {QStringLiteral("Bilal"), 99.5}});

    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Customer"));
    // Rows count from 0 and the "#" column from 1, so row 1 reads "2".
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("2"));
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Ayesha"));
    // The length of "Ayesha"; the amount column has no detail function, so it gives an invalid
    // value.
    EXPECT_EQ(model.index(0, 1).data(RowTableModel::DetailRole).toInt(), 6);
    EXPECT_FALSE(model.index(0, 2).data(RowTableModel::DetailRole).isValid());
    EXPECT_EQ(model.index(1, 2).data().toString(), QStringLiteral("99.50"));
    EXPECT_EQ(model.index(1, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    // Row 2 is one past the end and yields no data instead of failing.
    EXPECT_FALSE(model.index(2, 0).data().isValid());
}

TEST(RowTableView, IsAsTallAsItsRowsAndSharesTheWidthByStretch)
{
    // Sizes depend on the process-wide scaler, so the test fixes it first.
    Scaler::instance().setWindowSize({1440, 1024});
    TypedTableModel<Sale> model(saleColumns());
    RowTableView view(&model);
    view.resize(800, 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Height without rows, the base for the next check: three rows must add exactly three row
    // heights.
    const int empty = view.height();

    model.setRows({{QStringLiteral("Ayesha"), 1}, {QStringLiteral("Bilal"), 2}, {QStringLiteral("Chand"), 3}});
    EXPECT_EQ(view.height(), empty + 3 * view.rowHeight(0));
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    // Widths 1 : 2 : 1 of the whole row.
    EXPECT_NEAR(view.columnWidth(1), 2 * view.columnWidth(0), 2);
    // An exact sum, although single widths are rounded.
    EXPECT_EQ(view.columnWidth(0) + view.columnWidth(1) + view.columnWidth(2), view.viewport()->width());
}
