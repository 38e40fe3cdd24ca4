#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

// The carts a cashier has put aside at the point of sale (`held_carts`). Rows travel as maps of
// column names to values; the cart itself is JSON text that only the point of sale reads. Keeps no
// connection: every operation asks for the shared one, so no init() is needed. Failures are not
// wrapped.
class LocalHeldCartService
{
public:
    static LocalHeldCartService& instance();

    // What a hold stores; `createdOn` is the moment of the insert.
    struct NewCart
    {
        QString cartJson;
        std::optional<qint64> customerId;
        std::optional<QString> customerName;
        qint64 itemCount = 0;
        std::optional<QString> label; // stored as given: the point of sale trims it and passes none when blank
        double total = 0;
    };

    // The new id; newer carts have higher ids.
    QCoro::Task<qint64> insert(NewCart cart);
    // Newest first (id descending).
    QCoro::Task<QList<QVariantMap>> getAll();
    QCoro::Task<std::optional<QVariantMap>> getById(qint64 id);
    // Deletes the row; an unknown id is no error.
    QCoro::Task<void> remove(qint64 id);
    QCoro::Task<qint64> count();

private:
    LocalHeldCartService() = default;
};
