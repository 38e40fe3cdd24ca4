#pragma once

#include "core/models/order.h"
#include "gui/shell/route_names.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class AppContext;
class ManagementFrame;
class OrderCardDelegate;
class OrderHistoryModel;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class SideMenu;

// The sales history: every stored order, newest first, as cards in one list view, narrowed by
// order number or customer, with the number and sum of the orders listed, and on each card the
// reprint and the download of its receipt. It reads only the local store and starts loading at
// once; the list shows as soon as its first page is read, while the count, the sum and the
// search wait (busy) for the summary of every order.
class OrderHistoryScreen : public QWidget
{
    Q_OBJECT

public:
    // How a receipt action ended: made (printed or saved), given up by the user at the print dialog,
    // or failed with the cause (empty when none is known).
    struct ReceiptOutcome
    {
        enum class Kind { Done, Cancelled, Failed };
        Kind kind = Kind::Failed;
        QString error;
    };
    // Prints (`download` false) or saves the receipt of a stored order; a new receipt holder per
    // call.
    using ReceiptAction = std::function<QCoro::Task<ReceiptOutcome>(Order order, bool download)>;

    static QString routeName() { return QString::fromUtf8(routeNames::orderHistory); }

    // Without `receipts` the cards carry no receipt buttons.
    explicit OrderHistoryScreen(AppContext& context, ReceiptAction receipts = {}, QWidget* parent = nullptr);
    ~OrderHistoryScreen() override;

    SideMenu* sideMenu() const;
    OrderHistoryModel& model() const { return *m_model; }
    QListView* list() const { return m_list; }
    OrderCardDelegate* cardDelegate() const { return m_delegate; }

    // Starts a load again ("Refresh" and "Retry").
    void reload();

private:
    QCoro::Task<void> reprint(qint64 orderId, bool download);
    void updateState();
    void updateFigures();
    void updateListState();
    QWidget* buildContent();
    QWidget* buildSummaryCard(const QString& title, const QString& valueName, QLabel*& value, QWidget*& busy);

    AppContext& m_context;
    ReceiptAction m_receipts;
    OrderHistoryModel* m_model = nullptr;
    ManagementFrame* m_frame = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_progress = nullptr;
    QWidget* m_error = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_ordersValue = nullptr;
    QWidget* m_ordersBusy = nullptr;
    QLabel* m_totalValue = nullptr;
    QWidget* m_totalBusy = nullptr;
    QLineEdit* m_search = nullptr;
    QStackedWidget* m_listStack = nullptr;
    QListView* m_list = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyText = nullptr;
    OrderCardDelegate* m_delegate = nullptr;
};
