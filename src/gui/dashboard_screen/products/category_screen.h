#pragma once

#include "core/models/category.h"
#include "gui/dashboard_screen/products/category_dialog.h"
#include "gui/widgets/held_table_model.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class AppContext;
class CategoryProvider;
class ListScaffold;
class ManagementFrame;
class RowActionDelegate;
class UserProvider;

// The product categories: the list of the category holder with its search and status filter, and
// adding, editing and deleting categories under the "category" rights, asked each time the page is
// drawn and again when an action starts. Opening it makes the holder ready, pushes the pending
// categories and loads them.
class CategoryScreen : public QWidget
{
    Q_OBJECT

public:
    explicit CategoryScreen(AppContext& context, QWidget* parent = nullptr);

    ManagementFrame* frame() const { return m_frame; }
    ListScaffold* scaffold() const { return m_scaffold; }
    HeldTableModel<Category>* model() const { return m_model; }
    RowActionDelegate* actions() const { return m_actions; }
    // The add/edit dialog while it is open.
    CategoryDialog* dialog() const { return m_dialog; }

    // What the Add button and a row's edit icon run: the dialog, when the right allows it.
    QCoro::Task<void> openDialog(std::optional<Category> editing);
    // What a row's delete icon runs: the right, the question, then the delete.
    QCoro::Task<void> deleteCategory(qint64 id);

private:
    void refresh();
    void act(const QString& key, int row);

    CategoryProvider& m_categories;
    UserProvider& m_users;
    ManagementFrame* m_frame = nullptr;
    ListScaffold* m_scaffold = nullptr;
    HeldTableModel<Category>* m_model = nullptr;
    RowActionDelegate* m_actions = nullptr;
    QPointer<CategoryDialog> m_dialog;
};
