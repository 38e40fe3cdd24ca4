#pragma once

#include "core/models/purchase.h"
#include "core/providers/result_guard.h"
#include "core/sync/sync_outcome.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class UserProvider;

// The shared state holder of the purchase list: every stored purchase with its lines, the ones that
// pass a search text and a payment status, deleting a purchase (the server now or queued) and the
// purchases' push. Purchases are written by the purchase editor, not here. A load fills an empty
// table from the server once and ends with the push. Emptied when another owner takes the
// installation over.
class PurchaseProvider : public QObject
{
    Q_OBJECT

public:
    static QString allStatuses() { return QStringLiteral("All"); }

    explicit PurchaseProvider(UserProvider& users, QObject* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    // The last failed load or delete; cleared when one starts.
    const std::optional<QString>& error() const { return m_error; }
    const QList<Purchase>& purchases() const { return m_purchases; }
    const QList<Purchase>& filteredPurchases() const { return m_filtered; }
    // As typed; kept across loads and visits.
    const QString& searchQuery() const { return m_searchQuery; }
    // "All" or a payment status compared exactly ("Paid", "Unpaid", "Overdue").
    const QString& paymentStatusFilter() const { return m_paymentStatusFilter; }

    QCoro::Task<void> init();
    // Reads every purchase (an empty table is filled from the server once when the device can
    // synchronise), refilters, then runs the push. Never fails: a failure is left in error() and the
    // lists keep what they held.
    QCoro::Task<void> loadPurchases();
    // Store the value and rebuild the filtered list (no reload).
    void setSearchQuery(const QString& text);
    void setPaymentStatusFilter(const QString& status);
    // Deletes the purchase and its lines, tells the server now or queues, and reloads. False with
    // error() set when the user may not delete or the local work fails.
    QCoro::Task<bool> deletePurchase(qint64 id);
    // The purchases' push, as the pass runs it, and what it left unsent.
    QCoro::Task<SyncOutcome> syncUnsyncedPurchases();

Q_SIGNALS:
    void changed();

private:
    struct SearchKeys
    {
        QString supplierName;
        QString reference;
        QString status;
    };

    void applyFilters();
    void setPurchases(QList<Purchase> purchases);
    void resetData();

    UserProvider& m_users;
    ResultGuard m_guard{this};
    bool m_isLoading = false;
    std::optional<QString> m_error;
    QList<Purchase> m_purchases;
    // Lower-cased once per load, so a keystroke folds only the query.
    QList<SearchKeys> m_keys;
    QList<Purchase> m_filtered;
    QString m_searchQuery;
    QString m_paymentStatusFilter = allStatuses();
};
