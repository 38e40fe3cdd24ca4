/*
 * Sets up a shop in the test's database and measures what a sale changes there. seed() writes the
 * records through their stores and returns their ids in a Shop; written() takes that Shop and
 * reads row counts, stock and balances back with plain SQL. A test can take one snapshot before a
 * sale and one after, and compare them. Every helper blocks through await(), so no caller needs to
 * be a coroutine.
 */
#pragma once

#include "core/models/digital_account.h"
#include "core/models/product.h"
#include "core/models/shift_model.h"
#include "core/models/sim.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"
#include "core/services/local_digital_banking_service.h"
#include "core/services/local_product_service.h"
#include "core/services/local_service_module_service.h"
#include "core/services/local_shift_service.h"
#include "support/await.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <ostream>

// A small shop to sell from at checkout: two products, a SIM, a digital account and an open shift
// of the cashier, written through the stores; and a look at everything a sale writes.
namespace checkout_shop {

constexpr qint64 kCashier = 1;

// Row ids as the stores returned them; written() uses them to find the stock and balances it
// reads.
struct Shop
{
    qint64 tea = 0;
    qint64 cola = 0;
    qint64 sim = 0;
    qint64 account = 0;
};

// Starting stock and balances, in whole currency units. Written reports balances in cents, so the
// default SIM balance of 200 appears there as 20000.
struct Amounts
{
    int teaStock = 100;
    int colaStock = 5;
    double simBalance = 200;
    double accountBalance = 500;
};

// The cost is half the price, so Tea at 50 is bought at 25, and the SKU follows from the name, as
// in SKU-Tea.
inline Product shopProduct(const QString& name, double price, int stock)
{
    Product p;
    p.name = name;
    p.sku = QStringLiteral("SKU-") + name;
    p.category = QStringLiteral("Drinks");
    p.brand = QStringLiteral("Brand");
    p.purchasePrice = price / 2;
    p.salePrice = price;
    p.unit = QStringLiteral("pc");
    p.quantity = stock;
    p.createdBy = QStringLiteral("1");
    p.createdOn = QDateTime(QDate(2026, 1, 5), QTime(9, 0));
    return p;
}

inline qint64 openShift(qint64 userId)
{
    ShiftModel shift;
    shift.userId = userId;
    shift.userName = QStringLiteral("Cashier");
    shift.cashInHand = 1000;
    // Taken from the running clock, unlike the fixed dates of the other records, so the shift
    // began an hour before the test whatever day it runs.
    shift.startTime = QDateTime::currentDateTime().addSecs(-3600);
    shift.createdOn = shift.startTime;
    LocalShiftService& shifts = LocalShiftService::instance();
    await(shifts.init());
    return await(shifts.startShift(shift));
}

inline Shop seed(const Amounts& amounts = {})
{
    Shop shop;
    LocalProductService& products = LocalProductService::instance();
    await(products.init());
    shop.tea = await(products.addProduct(shopProduct(QStringLiteral("Tea"), 50, amounts.teaStock)));
    shop.cola = await(products.addProduct(shopProduct(QStringLiteral("Cola"), 30, amounts.colaStock)));

    Sim sim;
    sim.name = QStringLiteral("Jazz");
    sim.balance = amounts.simBalance;
    // The three figures agree: a load of 970 plus the margin of 30 makes the sale price of 1000.
    sim.loadAmount = 970;
    sim.salePrice = 1000;
    sim.margin = 30;
    sim.createdOn = QDateTime(QDate(2026, 1, 5), QTime(9, 0));
    shop.sim = await(LocalServiceModuleService::instance().addSim(sim));

    DigitalAccount account;
    account.bankName = QStringLiteral("Meezan");
    account.accountTitle = QStringLiteral("Shop");
    account.accountNumber = QStringLiteral("0101");
    account.balance = amounts.accountBalance;
    account.createdOn = QDateTime(QDate(2026, 1, 5), QTime(9, 0));
    shop.account = await(LocalDigitalBankingService::instance().addAccount(account));

    // The shift's id is dropped here; a test that needs it must call openShift() itself or look it
    // up.
    openShift(kCashier);
    return shop;
}

// Runs a query for a single value, with `values` filling the question marks in order. The lambda
// copies both arguments, so it does not depend on the caller's references.
inline QVariant valueOf(const QString& statement, const QVariantList& values = {})
{
    const DbHandle db = await(DatabaseService::instance().database());
    return await(db->run([statement, values](QSqlDatabase& c) { return sql::scalar(c, statement, values); }));
}

// Takes no values to bind, so anything variable must already be in the statement's text.
inline void runSql(const QString& statement)
{
    const DbHandle db = await(DatabaseService::instance().database());
    await(db->run([statement](QSqlDatabase& c) { sql::exec(c, statement); }));
}

// Everything a sale writes, as counts and amounts in cents.
struct Written
{
    qint64 orders = 0;
    qint64 orderLines = 0;
    qint64 productSales = 0;
    qint64 loads = 0;
    qint64 transfers = 0;
    qint64 teaStock = 0;
    qint64 colaStock = 0;
    qint64 simCents = 0;
    qint64 accountCents = 0;

    // Compares every field, so a single equality check on two snapshots covers all a sale could
    // have touched.
    bool operator==(const Written&) const = default;
};

// GoogleTest prints values with this when a comparison fails; it has to sit in the namespace of
// Written to be found.
inline std::ostream& operator<<(std::ostream& out, const Written& w)
{
    return out << "orders " << w.orders << ", lines " << w.orderLines << ", sales " << w.productSales << ", loads "
               << w.loads << ", transfers " << w.transfers << ", tea " << w.teaStock << ", cola " << w.colaStock
               << ", sim " << w.simCents << ", account " << w.accountCents;
}

// Reads each figure with its own query, not in one transaction, so call it when no sale is in
// progress.
inline Written written(const Shop& shop)
{
    // A table name cannot be bound as a value, so it is put into the text; only the fixed names
    // below are passed.
    const auto count = [](const char* table) {
        return valueOf(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toLongLong();
    };
    Written w;
    w.orders = count("orders");
    w.orderLines = count("order_lines");
    w.productSales = count("product_sales");
    w.loads = count("service_transactions");
    w.transfers = count("digital_transactions");
    const QString stock = QStringLiteral("SELECT quantity FROM products WHERE id = ?");
    w.teaStock = valueOf(stock, {shop.tea}).toLongLong();
    w.colaStock = valueOf(stock, {shop.cola}).toLongLong();
    // ROUND comes before CAST because CAST cuts off the fraction: 19.99 * 100 can come out just
    // under 1999 in floating point and would turn into 1998.
    w.simCents =
        valueOf(QStringLiteral("SELECT CAST(ROUND(balance * 100) AS INTEGER) FROM sims WHERE id = ?"), {shop.sim})
            .toLongLong();
    w.accountCents =
        valueOf(QStringLiteral("SELECT CAST(ROUND(balance * 100) AS INTEGER) FROM digital_accounts WHERE id = ?"),
                {shop.account})
            .toLongLong();
    return w;
}

} // namespace checkout_shop
