#pragma once

#include "gui/widgets/list_scaffold.h"
#include "gui/widgets/row_action_delegate.h"
#include "gui/widgets/row_table_view.h"

#include <QTest>

#include <gtest/gtest.h>

namespace row_action_click {

// Clicks the icon `key` of `row` in the action column `column` of `scaffold`'s table, where the
// delegate draws it.
inline void clickAction(ListScaffold* scaffold, RowActionDelegate* actions, int row, int column, const QString& key)
{
    RowTableView* view = scaffold->table();
    ASSERT_NE(view, nullptr);
    const QRect cell = view->visualRect(view->model()->index(row, column));
    const QRect icon = actions->iconRect(cell, row, key);
    ASSERT_FALSE(icon.isEmpty()) << key.toStdString() << " on row " << row;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, icon.center());
}

} // namespace row_action_click
