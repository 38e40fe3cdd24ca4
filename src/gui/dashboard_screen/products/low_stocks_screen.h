#pragma once

#include "core/models/product.h"
#include "gui/dashboard_screen/products/low_stock_edit_dialog.h"
#include "gui/widgets/held_table_model.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AppContext;
class ListScaffold;
class LowStockProvider;
class ManagementFrame;
class ProductProvider;
class QPushButton;
class RowActionDelegate;
class SwitchButton;
class UserProvider;

// The products running low or out, from the low-stock holder: two tabs, the notify switch, a search
// and a category filter, and a quick edit of a product for users with the products edit right.
// Every visit loads the products again; tab, category and search live in the holder.
class LowStocksScreen : public QWidget
{
    Q_OBJECT

public:
    explicit LowStocksScreen(AppContext& context, QWidget* parent = nullptr);

    ManagementFrame* frame() const { return m_frame; }
    ListScaffold* scaffold() const { return m_scaffold; }
    HeldTableModel<Product>* model() const { return m_model; }
    RowActionDelegate* actions() const { return m_actions; }
    QPushButton* lowStockTab() const { return m_lowTab; }
    QPushButton* outOfStockTab() const { return m_outTab; }
    SwitchButton* notifySwitch() const { return m_notify; }
    // The quick edit while it is open.
    LowStockEditDialog* editDialog() const { return m_editDialog; }

    // What a row's edit icon runs: the right again, then the quick edit.
    QCoro::Task<void> showEditDialog(Product product);

private:
    void refresh();
    QWidget* buildTabs();

    LowStockProvider& m_lowStock;
    ProductProvider& m_products;
    UserProvider& m_users;
    ManagementFrame* m_frame = nullptr;
    ListScaffold* m_scaffold = nullptr;
    HeldTableModel<Product>* m_model = nullptr;
    RowActionDelegate* m_actions = nullptr;
    QPushButton* m_lowTab = nullptr;
    QPushButton* m_outTab = nullptr;
    SwitchButton* m_notify = nullptr;
    QPointer<LowStockEditDialog> m_editDialog;
};
