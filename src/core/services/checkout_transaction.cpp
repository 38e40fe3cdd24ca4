/*
 * Stores a point-of-sale cart on a connection whose transaction the caller controls. Transfer
 * lines become DigitalTransaction values up front, and the same values serve the account check and
 * the later writes, so what was tested is what is moved. The SIMs read during the balance check
 * are reused to cost the load lines, so that check has to precede the costing, and the costing has
 * to precede the storing of the order. SIM, account, order and stock failures surface as a
 * Refusal; undoing earlier writes is left to the caller.
 */
#include "core/services/checkout_transaction.h"

#include "core/models/digital_transaction.h"
#include "core/models/row_readers.h"
#include "core/models/service_transaction.h"
#include "core/pos_error.h"
#include "core/services/database/sql.h"
#include "core/services/local_digital_banking_service.h"
#include "core/services/local_product_service.h"
#include "core/services/local_service_module_service.h"
#include "core/services/order_service.h"

#include <QMap>

#include <cmath>

namespace {

const QString kService = QStringLiteral("service");
// Serves two fields: the payment mode of a transfer, and the fee method that makes the fee part of
// its total.
const QString kFromAccount = QStringLiteral("Account");
const QString kFromCash = QStringLiteral("Cash");

bool isService(const CartItem& item)
{
    return item.product.productType == kService;
}

// An amount in whole rupees, as the SIM message writes it.
QString wholeAmount(qint64 cents)
{
    // Rounds to the nearest rupee, halves away from zero: 12350 cents gives "124", 12349 gives
    // "123". It serves the message text; the balance test itself compares cents.
    return QString::number(std::llround(double(cents) / 100.0));
}

// A line without a fee counts as a fee of zero, so callers can subtract the result without a test.
qint64 feeCents(const CartItem& item)
{
    return money::toCents(item.fee.value_or(0));
}

// Requires isLoad(item), because the SIM id is dereferenced without a check.
ServiceTransaction loadOf(const CartItem& item, const QDateTime& now)
{
    ServiceTransaction load;
    load.simId = *item.simId;
    load.amount = item.netAmount();
    load.packageId = item.packageId;
    load.description = item.product.name;
    load.createdOn = now;
    return load;
}

// Requires isTransfer(item), because the account and the type are dereferenced without a check.
// The line's net already contains the fee, so the amount moved is what remains after taking it
// out.
DigitalTransaction transferOf(const CartItem& item, const std::optional<QString>& customerPhone, const QDateTime& now)
{
    const qint64 net = item.netCents();
    const qint64 fee = feeCents(item);
    // A line that names no method counts as cash, which keeps the fee out of the total below.
    const QString feeMethod = item.feePaymentMethod.value_or(kFromCash);
    DigitalTransaction transfer;
    transfer.accountId = *item.accountId;
    transfer.type = *item.digitalTxType;
    transfer.amount = money::fromCents(net - fee);
    transfer.fee = money::fromCents(fee);
    // With a net of 105000 cents and a fee of 5000, the amount is 100000; the total is 105000 when
    // the fee comes from the account and 100000 when it is paid in cash.
    transfer.totalAmount = money::fromCents(feeMethod == kFromAccount ? net : net - fee);
    transfer.customerPhone = customerPhone;
    const QString description = item.product.description.value_or(QString());
    transfer.description = description.isEmpty() ? item.product.name : description;
    transfer.paymentMode = kFromAccount;
    transfer.feePaymentMethod = feeMethod;
    transfer.createdOn = now;
    return transfer;
}

// What the shop paid for a service line: a load costs what the SIM's operator charges for it, a
// transfer the line less its fee, any other service nothing.
double serviceCost(const CartItem& item, const QHash<qint64, Sim>& sims)
{
    const qint64 net = item.netCents();
    if (CheckoutTransaction::isLoad(item)) {
        // checkSims() has looked up the SIM of each load line, so the id is present. value()
        // returns a copy, which the const reference keeps alive to the end of the block.
        const Sim& sim = sims.value(*item.simId);
        // The negated form also catches a NaN price, so the division below has a positive divisor.
        if (!(sim.salePrice > 0))
            return 0;
        // With loadAmount 970 and salePrice 1000, a net of 50000 cents costs 50000 × 970 / 1000 =
        // 48500 cents.
        return money::fromCents(std::llround(double(net) * sim.loadAmount / sim.salePrice));
    }
    if (CheckoutTransaction::isTransfer(item))
        return money::fromCents(net - feeCents(item));
    return 0;
}

// Runs `step`; any failure becomes a Refusal with `prefix` before its message.
template <typename Step> auto refusingAs(const QString& prefix, Step step)
{
    try {
        return step();
    } catch (const CheckoutTransaction::Refusal&) {
        // Refusal is itself a std::exception, so it has to be caught first; otherwise its text
        // would get the prefix as well.
        throw;
    } catch (const std::exception& error) {
        throw CheckoutTransaction::Refusal(prefix + errorMessage(error));
    }
}

void requireOwnShift(QSqlDatabase& db, const std::optional<qint64>& userId)
{
    // A sale without a user is refused with the same text as a user without a shift.
    if (!userId)
        throw CheckoutTransaction::Refusal(CheckoutTransaction::noShiftText());
    // The user id is part of the condition, so a shift that somebody else has open does not count.
    const QVariant open =
        sql::scalar(db, QStringLiteral("SELECT 1 FROM shifts WHERE userId = ? AND status = ? LIMIT 1"),
                    {*userId, QStringLiteral("active")});
    if (rows::isNothing(open))
        throw CheckoutTransaction::Refusal(CheckoutTransaction::noShiftText());
}

// The SIMs of the load lines, each tested against what the whole cart takes from it.
QHash<qint64, Sim> checkSims(QSqlDatabase& db, const QList<CartItem>& lines)
{
    // A QHash has no dependable order. This list keeps the SIMs as they first appear in the cart,
    // so when several fall short the refusal names the earliest.
    QList<qint64> order;
    QHash<qint64, qint64> required;
    for (const CartItem& item : lines) {
        if (!CheckoutTransaction::isLoad(item))
            continue;
        // Tested before the addition below, because operator[] creates the entry.
        if (!required.contains(*item.simId))
            order.append(*item.simId);
        // Two loads of 30000 and 40000 cents on a SIM holding 50000 would each pass alone; their
        // sum of 70000 is refused.
        required[*item.simId] += item.netCents();
    }
    QHash<qint64, Sim> sims;
    for (const qint64 simId : order) {
        const std::optional<Sim> sim = LocalServiceModuleService::simByIdIn(db, simId);
        if (!sim)
            throw CheckoutTransaction::Refusal(QStringLiteral("SIM not found"));
        const qint64 needed = required.value(simId);
        const qint64 balance = money::toCents(sim->balance);
        // A cart that takes exactly the balance passes.
        if (needed > balance)
            throw CheckoutTransaction::Refusal(
                QStringLiteral("Insufficient SIM balance for %1. Required: Rs. %2, Available: Rs. %3")
                    .arg(sim->name, wholeAmount(needed), wholeAmount(balance)));
        sims.insert(simId, *sim);
    }
    return sims;
}

// The accounts of the transfer lines: the cart passes when its transfers, moved by the rule the
// store moves them by, take no account below zero.
void checkAccounts(QSqlDatabase& db, const QList<DigitalTransaction>& transfers)
{
    QList<qint64> order;
    QHash<qint64, qint64> change;
    for (const DigitalTransaction& transfer : transfers) {
        if (!change.contains(transfer.accountId))
            order.append(transfer.accountId);
        // The changes are signed and netted per account: +5000 and −8000 cents count as −3000,
        // whichever line comes first.
        change[transfer.accountId] += money::toCents(LocalDigitalBankingService::balanceChange(transfer));
    }
    for (const qint64 accountId : order) {
        const std::optional<DigitalAccount> account = LocalDigitalBankingService::accountByIdIn(db, accountId);
        if (!account)
            throw CheckoutTransaction::Refusal(QStringLiteral("Digital account not found"));
        const qint64 moved = change.value(accountId);
        // An account already below zero may still take money in.
        if (moved < 0 && money::toCents(account->balance) + moved < 0)
            throw CheckoutTransaction::Refusal(QStringLiteral("Insufficient %1 balance...").arg(account->bankName));
    }
}

} // namespace

// The text is kept twice: as a std::string for what(), and as the QString that text() returns.
CheckoutTransaction::Refusal::Refusal(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}

bool CheckoutTransaction::isLoad(const CartItem& item)
{
    return isService(item) && item.simId.has_value();
}

// Both fields are needed because transferOf() reads both. A service line with only one of them
// moves no account.
bool CheckoutTransaction::isTransfer(const CartItem& item)
{
    return isService(item) && item.accountId.has_value() && item.digitalTxType.has_value();
}

OrderLine CheckoutTransaction::orderLineOf(const CartItem& item)
{
    OrderLine line;
    // A service line's product exists only in the cart; the server knows none of it.
    line.productId = isService(item) ? std::nullopt : item.product.serverId;
    line.productName = item.product.name;
    line.price = item.unitPrice();
    line.quantity = item.quantity;
    line.lineDiscount = item.lineDiscount;
    line.total = item.netAmount();
    line.type = item.product.productType;
    return line;
}

CheckoutTransaction::Result CheckoutTransaction::run(QSqlDatabase& db, const Request& request)
{
    // The loads and transfers take the order's own time, so the records of one sale carry the same
    // timestamp.
    const QDateTime now = request.order.createdOn;
    QList<DigitalTransaction> transfers;
    for (const CartItem& item : request.lines) {
        if (isTransfer(item))
            transfers.append(transferOf(item, request.customerPhone, now));
    }

    // Checks: nothing is written before every one has passed. The load lines come first.
    requireOwnShift(db, request.order.userId);
    const QHash<qint64, Sim> sims = refusingAs(QString(), [&db, &request] { return checkSims(db, request.lines); });
    // Runs after the SIM check, so a cart that fails both is refused for its SIM.
    refusingAs(QString(), [&db, &transfers] { checkAccounts(db, transfers); });

    Result result;
    result.order = request.order;
    // Items and cart lines are paired by index, which is why both must be in the same order; the
    // shorter list ends the loop. Items that are not services keep the cost they came with.
    for (qsizetype i = 0; i < request.lines.size() && i < result.order.items.size(); ++i) {
        if (isService(request.lines.at(i)))
            result.order.items[i].cost = serviceCost(request.lines.at(i), sims);
    }

    const QString orderFailed = QStringLiteral("Order failed: ");
    result.order.id = refusingAs(orderFailed, [&db, &result] { return OrderService::addOrderIn(db, result.order); });
    for (const CartItem& item : request.lines) {
        if (isLoad(item))
            refusingAs(QString(), [&db, &item, &now] { LocalServiceModuleService::debitSimIn(db, loadOf(item, now)); });
    }
    for (const DigitalTransaction& transfer : transfers)
        refusingAs(QString(), [&db, &transfer] { LocalDigitalBankingService::processTransactionIn(db, transfer); });
    refusingAs(orderFailed, [&db, &request, &result] {
        for (const CartItem& item : request.lines) {
            // Services have no stock, and a line without a local product id has no row to lower.
            if (isService(item) || !item.product.id)
                continue;
            const qint64 productId = *item.product.id;
            // A product deleted from the catalogue meanwhile has no stock left to lower.
            if (LocalProductService::decrementStockIn(db, productId, item.quantity) == 0)
                continue;
            // Read back after the decrement. When a product stands on two lines, the later reading
            // replaces the earlier one, so the map ends with the final stock.
            const QVariant stock =
                sql::scalar(db, QStringLiteral("SELECT quantity FROM products WHERE id = ?"), {productId});
            result.stock.insert(productId, stock.toInt());
        }
    });
    return result;
}
