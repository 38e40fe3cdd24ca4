#pragma once

#include "core/models/cart_item.h"
#include "core/models/order.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <stdexcept>

// A sale as one database transaction: the checks of its service lines and every write (the order
// with its sales rows, the SIM debits, the account transfers, the stock), run as one job on the
// database worker through the stores' own statements. A sale is stored whole or not at all.
class CheckoutTransaction
{
public:
    // What the point of sale hands over: the order as it is to be stored (its number made once,
    // its lines in cart order) and the cart lines they came from.
    struct Request
    {
        Order order;
        QList<CartItem> lines;
        std::optional<QString> customerPhone;
    };

    struct Result
    {
        // As stored: its local id, and each service line's cost.
        Order order;
        // Local product id → stock after the sale, for every sold product still stored.
        QHash<qint64, int> stock;
    };

    // Why a sale was not stored, in the words the cashier sees.
    class Refusal : public std::runtime_error
    {
    public:
        explicit Refusal(const QString& text);
        QString text() const { return m_text; }

    private:
        QString m_text;
    };

    static QString noShiftText() { return QStringLiteral("Please start a shift first from Cash Register"); }

    // Runs the sale on `db` inside the caller's transaction; throws Refusal, after which the caller
    // rolls back. The order's user must hold an active shift of their own.
    static Result run(QSqlDatabase& db, const Request& request);

    // The line a cart line becomes in the order's items (its cost is set by run()).
    static OrderLine orderLineOf(const CartItem& item);
    // A load line (a service line with a SIM) debits its SIM; a transfer line (a service line with
    // an account and a transfer type) moves its account.
    static bool isLoad(const CartItem& item);
    static bool isTransfer(const CartItem& item);
};
