#pragma once

#include "core/models/purchase.h"
#include "core/sync/sync_outcome.h"
#include "gui/widgets/held_table_model.h"

#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class AppContext;
class ListScaffold;
class ProductProvider;
class PurchaseProvider;
class RowActionDelegate;
class UserProvider;

// The purchase orders: the searchable table of the purchase holder's purchases with a payment
// filter, their details, the purchase dialog to add or edit one, deleting after a confirmation,
// and the purchases' push. Refusals are errors.
class PurchaseListScreen : public QWidget
{
    Q_OBJECT

public:
    explicit PurchaseListScreen(AppContext& context, QWidget* parent = nullptr);
    ~PurchaseListScreen() override;

    // The colour of a due amount: red above 0, else green.
    static QRgb dueColour(double due);
    // The colour of a payment status ("Paid", "Unpaid", "Overdue", anything else).
    static QRgb paymentColour(const QString& status);

    ListScaffold* scaffold() const { return m_scaffold; }
    RowActionDelegate* actions() const { return m_actions; }
    HeldTableModel<Purchase>* model() const { return m_model.get(); }
    // The opening sequence has run to its end.
    bool isOpened() const { return m_opened; }

    // The row actions ("view", "edit", "delete"), as a click on the row's icon runs them.
    void act(const QString& key, int row);
    // Opens the purchase dialog to add one, as the Add button does.
    void openAdd();

private:
    QList<TableColumn<Purchase>> columns();
    void refresh();
    void showDetails(const Purchase& purchase);
    void openDialog(std::optional<Purchase> editing);
    QCoro::Task<void> remove(qint64 id);
    QCoro::Task<SyncOutcome> syncAndReload();
    bool may(const QString& action) const;

    PurchaseProvider& m_holder;
    UserProvider& m_users;
    ProductProvider& m_products;
    ListScaffold* m_scaffold = nullptr;
    RowActionDelegate* m_actions = nullptr;
    std::unique_ptr<HeldTableModel<Purchase>> m_model;
    QStringList m_shownActions;
    bool m_opened = false;
};
