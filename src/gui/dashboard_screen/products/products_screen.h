#pragma once

#include "core/models/product.h"

#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class AppContext;
class ListScaffold;
class ManagementFrame;
class QPushButton;
class RowActionDelegate;
template <typename Row> class HeldTableModel;

// The catalogue's list of products: every product that passes the product holder's search,
// category and brand filters, with its sync badge and, per row, restock, edit and delete. The
// title row offers the CSV export, the way to the create form (with the add right) and Sync.
// The screen keeps no list of its own; it shows what the holder holds.
class ProductsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ProductsScreen(AppContext& context, QWidget* parent = nullptr);
    ~ProductsScreen() override;

    ListScaffold* scaffold() const { return m_scaffold; }
    ManagementFrame* frame() const { return m_frame; }
    QPushButton* exportButton() const { return m_export; }
    RowActionDelegate* actions() const { return m_actions; }
    // The column of the row actions.
    static constexpr int kActionColumn = 8;
    // The rows the table shows at once; a longer list scrolls inside it.
    static constexpr int kRowsInView = 10;

    // The row actions, as the icons run them.
    QCoro::Task<void> restock(int row);
    void edit(int row);
    QCoro::Task<void> remove(int row);
    QCoro::Task<void> exportCsv();

private:
    // The drop-downs' entries of the list the holder holds now.
    struct FilterEntries
    {
        const Product* list = nullptr;
        qsizetype size = -1;
        QStringList categories;
        QStringList brands;
    };
    const FilterEntries& filterEntries();
    void refresh();
    bool may(const char* action) const;

    AppContext& m_context;
    ManagementFrame* m_frame;
    ListScaffold* m_scaffold = nullptr;
    QPushButton* m_export = nullptr;
    RowActionDelegate* m_actions = nullptr;
    std::unique_ptr<HeldTableModel<Product>> m_model;
    FilterEntries m_entries;
};
