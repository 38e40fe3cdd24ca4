/*
 * Fills a database with a generated shop and keeps the finished file in a cache directory, so that
 * later runs only copy it. A lookup by file name comes first; on a miss the shop is built, or an
 * older copy migrated, at the application's live database path and then moved into the cache.
 * Callers get either the cached path or a fresh copy at the live path, with the shared connection
 * closed around each file swap. The rows refer to each other by numbers counted from 1, and one
 * random generator runs through products and then orders, so an added or reordered draw changes
 * everything drawn after it.
 */
#include "shop_seed.h"

#include "core/models/category.h"
#include "core/models/customer.h"
#include "core/models/date_text.h"
#include "core/models/digital_account.h"
#include "core/models/generated_barcode.h"
#include "core/models/order.h"
#include "core/models/product.h"
#include "core/models/shift_model.h"
#include "core/models/sim.h"
#include "core/models/user.h"
#include "core/platform/app_paths.h"
#include "core/services/database/database_service.h"
#include "core/services/database/migrations.h"
#include "core/services/database/sql.h"
#include "core/services/local_barcode_service.h"
#include "core/services/local_category_service.h"
#include "core/services/local_customer_service.h"
#include "core/services/local_digital_banking_service.h"
#include "core/services/local_product_service.h"
#include "core/services/local_service_module_service.h"
#include "core/services/local_shift_service.h"
#include "core/services/local_user_service.h"
#include "core/services/order_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <random>

namespace bench {
namespace {

// Rows are handed to the stores in slices of this many, so a fill never holds every order at once.
constexpr int kSlice = 10'000;

// An unset variable and an empty one both read as an empty string, so either leads to the folder
// beside the executable. That fallback needs the QCoreApplication to exist already.
QString cacheDir()
{
    const QString configured = qEnvironmentVariable("VARNEK_BENCH_CACHE");
    return configured.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("shop-data"))
                                : configured;
}

// Every field of the scale is in the name, so another count or last day means another file. For
// version 7, the default counts and a last day of 2025-03-01 it is
// shop-v7-p100000-o650000-c20000-k40-s12-a8-u5-2025-03-01.db. A new field in ShopScale must be
// added here too, or two different shops would share one file. The generating code is not part of
// the name: after a change to the rows, cached files have to be deleted by hand.
QString cacheName(const ShopScale& scale, int version = migrations::latestVersion())
{
    return QStringLiteral("shop-v%1-p%2-o%3-c%4-k%5-s%6-a%7-u%8-%9.db")
        .arg(version)
        .arg(scale.products)
        .arg(scale.orders)
        .arg(scale.customers)
        .arg(scale.categories)
        .arg(scale.sims)
        .arg(scale.accounts)
        .arg(scale.cashiers)
        .arg(scale.lastDay.toString(Qt::ISODate));
}

// Blocks until the task ends while the event loop keeps running, so the fill reads as plain
// sequential code. The task is moved because a QCoro task cannot be copied.
template <typename T> T wait(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// A fixed moment rather than the current time, so these creation dates do not depend on the day of
// the build.
QDateTime seedTime()
{
    return QDateTime(QDate(2023, 1, 1), QTime(9, 0));
}

// Ids are set to the index plus one instead of being left to the database, because the barcodes
// below and the order lines in fillOrders name products by that number without reading them back.
void fillCatalogue(const ShopScale& scale, std::mt19937& random)
{
    QList<Category> categories;
    for (int i = 0; i < scale.categories; ++i) {
        Category category;
        category.serverId = i + 1;
        category.name = QStringLiteral("Category %1").arg(i + 1);
        category.createdOn = seedTime();
        categories.append(category);
    }
    wait(LocalCategoryService::instance().insertFullCategories(categories));

    std::uniform_int_distribution<int> price(50, 50'000);
    std::uniform_int_distribution<int> stock(0, 200);
    QList<Product> products;
    products.reserve(scale.products);
    for (int i = 0; i < scale.products; ++i) {
        Product product;
        product.id = i + 1;
        product.serverId = i + 1;
        product.name = QStringLiteral("Product %1").arg(i + 1, 6, 10, QLatin1Char('0'));
        product.sku = QStringLiteral("SKU%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        // Products go round the categories: with 40 of them, product 41 (i = 40) is in Category 1
        // again. A scale with products needs at least one category, since this divides by the
        // count.
        product.category = categories.at(i % scale.categories).name;
        product.brand = QStringLiteral("Brand %1").arg(i % 300);
        product.purchasePrice = price(random);
        // A fixed markup of a fifth: bought at 500, sold at 600.
        product.salePrice = product.purchasePrice * 1.2;
        product.unit = QStringLiteral("pcs");
        product.quantity = stock(random);
        product.quantityAlert = 5;
        product.createdBy = QStringLiteral("owner");
        // The first product and every fiftieth after it get status 0, which is 2,000 of 100,000.
        product.status = i % 50 == 0 ? 0 : 1;
        product.createdOn = seedTime().addSecs(i);
        product.isSynced = 1;
        products.append(product);
    }
    // The first fill from the server: one call, one transaction.
    wait(LocalProductService::instance().bulkInsertProducts(products));

    // The upper bound is cut to the number of products, so 25,000 products go in as slices of
    // 10,000, 10,000 and 5,000.
    for (int first = 0; first < scale.products; first += kSlice) {
        QList<GeneratedBarcode> barcodes;
        for (int i = first; i < std::min(scale.products, first + kSlice); ++i) {
            GeneratedBarcode barcode;
            barcode.productId = i + 1;
            barcode.productName = products.at(i).name;
            barcode.sku = products.at(i).sku;
            // Always twelve digits while the id has at most ten: product 42 gets 200000000042.
            // Values stay unique because the ids are.
            barcode.barcodeValue = QStringLiteral("20%1").arg(i + 1, 10, 10, QLatin1Char('0'));
            barcode.barcodeFormat = QStringLiteral("CODE128");
            barcode.price = products.at(i).salePrice;
            barcode.companyName = QStringLiteral("VARNEK Shop");
            barcode.sequenceNumber = 1;
            barcode.quantity = 1;
            barcode.paperSize = QStringLiteral("A4");
            barcode.generatedAt = dates::toIso(seedTime());
            barcode.isSynced = 1;
            barcodes.append(barcode);
        }
        wait(LocalBarcodeService::instance().addBarcodes(barcodes));
    }
}

// Draws nothing from the random generator, so changes here leave the products and orders as they
// were. The numbering must start at 1, as fillOrders computes its user and customer ids from the
// same counts.
void fillParties(const ShopScale& scale)
{
    QList<User> users;
    for (int i = 0; i < scale.cashiers; ++i) {
        User user;
        user.serverId = i + 1;
        user.name = QStringLiteral("Cashier %1").arg(i + 1);
        user.username = QStringLiteral("cashier%1").arg(i + 1);
        user.email = QStringLiteral("cashier%1@shop.test").arg(i + 1);
        user.password = QStringLiteral("not-a-password");
        // Exactly one owner, the first user; with five cashiers the other four are staff.
        user.role = QString(i == 0 ? userRoles::owner : userRoles::staff);
        user.createdOn = seedTime();
        users.append(user);
    }
    wait(LocalUserService::instance().insertFullUsers(users));

    for (int first = 0; first < scale.customers; first += kSlice) {
        QList<Customer> customers;
        for (int i = first; i < std::min(scale.customers, first + kSlice); ++i) {
            Customer customer;
            customer.serverId = i + 1;
            customer.firstName = QStringLiteral("Customer");
            customer.lastName = QString::number(i + 1);
            customer.email = QStringLiteral("customer%1@shop.test").arg(i + 1);
            customer.phone = QStringLiteral("0300%1").arg(i + 1, 7, 10, QLatin1Char('0'));
            customer.city = QStringLiteral("Lahore");
            customer.country = QStringLiteral("Pakistan");
            // One customer an hour from the seed time, so 20,000 of them cover about 833 days. The
            // index is widened first because the product would overflow an int from i = 596,524
            // on.
            customer.createdOn = seedTime().addSecs(qint64(i) * 3600);
            customers.append(customer);
        }
        wait(LocalCustomerService::instance().insertFullCustomers(customers));
    }

    QList<Sim> sims;
    for (int i = 0; i < scale.sims; ++i) {
        Sim sim;
        sim.serverId = i + 1;
        sim.name = QStringLiteral("SIM %1").arg(i + 1);
        sim.number = QStringLiteral("0311%1").arg(i + 1, 7, 10, QLatin1Char('0'));
        sim.balance = 5000;
        sim.loadAmount = 100;
        sim.salePrice = 110;
        sim.margin = 10;
        sim.createdOn = seedTime();
        sims.append(sim);
    }
    wait(LocalServiceModuleService::instance().insertFullSims(sims));

    QList<DigitalAccount> accounts;
    for (int i = 0; i < scale.accounts; ++i) {
        DigitalAccount account;
        account.serverId = i + 1;
        account.bankName = QStringLiteral("Bank %1").arg(i + 1);
        account.accountTitle = QStringLiteral("VARNEK Shop");
        account.accountNumber = QStringLiteral("PK%1").arg(i + 1, 12, 10, QLatin1Char('0'));
        account.balance = 100'000;
        account.createdOn = seedTime();
        accounts.append(account);
    }
    wait(LocalDigitalBankingService::instance().insertFullAccounts(accounts));
}

// Orders of three lines each, evenly over the three years that end with `lastDay`, the last one
// a minute before the day ends; cashiers and payment methods in turn, every tenth to a customer.
void fillOrders(const ShopScale& scale, std::mt19937& random)
{
    const QDateTime end(scale.lastDay, QTime(23, 59));
    const QDateTime start = end.addYears(-3);
    const qint64 span = start.secsTo(end);
    // A distribution whose upper bound lies below its lower one is undefined, so the bound is kept
    // at 1 or more. With no products at all, the lines name product 1 although it has no row.
    std::uniform_int_distribution<int> product(1, std::max(1, scale.products));
    std::uniform_int_distribution<int> quantity(1, 4);
    const QStringList methods{QStringLiteral("Cash"), QStringLiteral("Card"), QStringLiteral("Digital")};
    for (int first = 0; first < scale.orders; first += kSlice) {
        QList<QVariantMap> rows;
        for (int i = first; i < std::min(scale.orders, first + kSlice); ++i) {
            Order order;
            order.id = i + 1;
            order.serverId = i + 1;
            // Cashiers and the three payment methods turn at different lengths, so with five
            // cashiers each one gets every method. With three cashiers the two cycles would lock
            // together and each cashier would see a single method. At least one cashier is
            // required.
            order.userId = i % scale.cashiers + 1;
            order.orderNumber = QStringLiteral("ORD%1").arg(i + 1, 9, 10, QLatin1Char('0'));
            // The first check also guards the remainder below against a count of zero. With 20,000
            // customers, order 11 (i = 10) goes to customer 11 and order 20,001 comes back to
            // customer 1.
            if (scale.customers > 0 && i % 10 == 0) {
                order.customerId = i % scale.customers + 1;
                order.customerName = QStringLiteral("Customer %1").arg(*order.customerId);
            }
            for (int line = 0; line < 3; ++line) {
                const int id = product(random);
                OrderLine item;
                item.productId = id;
                // Padded exactly as in fillCatalogue, so the name on the line equals the name of
                // the product row.
                item.productName = QStringLiteral("Product %1").arg(id, 6, 10, QLatin1Char('0'));
                // Derived from the id alone, from 50 to 1046, and unrelated to the product's sale
                // price: product 1000 costs 50 + 3 = 53 here.
                item.price = 50 + id % 997;
                item.quantity = quantity(random);
                item.total = OrderLine::lineTotal(item.price, item.quantity, 0);
                order.subtotal += item.total;
                order.items.append(item);
            }
            order.totalAmount = order.subtotal;
            order.cashReceived = order.totalAmount;
            order.paymentMethod = methods.at(i % methods.size());
            // One order in forty is pending. As 40 is a multiple of ten, these are also orders
            // with a customer whenever the scale has customers.
            order.status = i % 40 == 0 ? QStringLiteral("pending") : QStringLiteral("completed");
            // Multiplying before dividing, in 64 bits, spreads the rounding evenly: i = 0 falls on
            // the start and the last order exactly on the end, about 146 seconds apart at the
            // default count. A single order would divide by zero, so it is placed at the end
            // instead.
            order.createdOn = start.addSecs(scale.orders > 1 ? span * i / (scale.orders - 1) : span);
            order.isSynced = 1;
            rows.append(order.toMap());
        }
        wait(OrderService::instance().insertFullOrders(rows));
        // The carriage return redraws one progress line, and the minimum makes the last slice
        // report the full count.
        std::fprintf(stderr, "\rshop seed: %d of %d orders", std::min(scale.orders, first + kSlice), scale.orders);
    }
    std::fprintf(stderr, "\n");
}

void build(const ShopScale& scale)
{
    std::fprintf(stderr, "shop seed: building %d products, %d orders, %d customers (once; cached)\n", scale.products,
                 scale.orders, scale.customers);
    // A constant seed, so the same scale gives the same random values again with the same standard
    // library.
    std::mt19937 random(20'260'101);
    wait(LocalCategoryService::instance().init());
    wait(LocalProductService::instance().init());
    wait(LocalBarcodeService::instance().init());
    wait(LocalUserService::instance().init());
    wait(LocalCustomerService::instance().init());
    wait(LocalDigitalBankingService::instance().init());
    wait(LocalServiceModuleService::instance().init());
    wait(OrderService::instance().init());
    // A file that is thrown away if the build stops: no need to wait for the disk at every commit.
    DbHandle db = wait(DatabaseService::instance().database());
    // SQLite keeps this setting with the connection and not in the file, so later openings of the
    // cached copy are unaffected.
    wait(db->run([](QSqlDatabase& c) { sql::exec(c, QStringLiteral("PRAGMA synchronous = OFF")); }));
    fillCatalogue(scale, random);
    fillParties(scale);
    fillOrders(scale, random);
    // Runs after the fill because it records statistics about the rows present. They are stored in
    // the file, so each copy gives the query planner the same knowledge.
    wait(db->run([](QSqlDatabase& c) { sql::exec(c, QStringLiteral("ANALYZE")); }));
}

void replaceFile(const QString& from, const QString& to)
{
    // QFile::copy refuses to overwrite, so the target goes first. If it could not be removed, the
    // copy fails and the throw below reports it.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error(QStringLiteral("cannot copy %1").arg(from).toStdString());
    // The copy inherits the source's permissions; this keeps it writable even when the cached file
    // is read-only.
    QFile(to).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

QString ensureShopDatabase(const ShopScale& scale)
{
    const QString path = QDir(cacheDir()).filePath(cacheName(scale));
    // A hit returns before anything is closed or deleted, so the live database is touched only on
    // a miss.
    if (QFileInfo::exists(path))
        return path;
    QDir().mkpath(cacheDir());

    // Built as this run's application database, then kept; a build that stops leaves no cache file.
    // The same shop cached at an older schema version is copied and opened once, which runs the
    // steps it lacks, rather than built again.
    DatabaseService::instance().closeNow();
    const QString live = AppPaths::appDataFile(DatabaseService::fileName());
    // The fill numbers its rows from 1 and expects to find none, so a database left at this path
    // must not be reused.
    QFile::remove(live);
    QString older;
    // Goes from the newest older version downwards and stops at the first hit, which leaves the
    // fewest migration steps to run.
    for (int version = migrations::latestVersion() - 1; version >= 1 && older.isEmpty(); --version) {
        const QString candidate = QDir(cacheDir()).filePath(cacheName(scale, version));
        if (QFileInfo::exists(candidate))
            older = candidate;
    }
    if (older.isEmpty()) {
        build(scale);
    } else {
        std::fprintf(stderr, "shop seed: migrating %s (once; cached)\n", qPrintable(QFileInfo(older).fileName()));
        replaceFile(older, live);
        const DbHandle db = wait(DatabaseService::instance().database());
        // The steps may have added indexes for which the older file holds no statistics.
        wait(db->run([](QSqlDatabase& c) { sql::exec(c, QStringLiteral("ANALYZE")); }));
    }
    DatabaseService::instance().closeNow();
    // The copy is made under another name and then renamed within the same directory, so the final
    // name appears only once the file is complete. An interrupted copy leaves just a .part file,
    // which the next attempt replaces.
    const QString partial = path + QStringLiteral(".part");
    replaceFile(live, partial);
    QFile::remove(live);
    if (!QFile::rename(partial, path))
        throw std::runtime_error("cannot keep the shop database");
    return path;
}

void useShopDatabase(const ShopScale& scale)
{
    const QString cached = ensureShopDatabase(scale);
    // Needed although ensureShopDatabase closes too: on a cache hit it returns without doing so,
    // and an open connection would go on using the file being replaced.
    DatabaseService::instance().closeNow();
    replaceFile(cached, AppPaths::appDataFile(DatabaseService::fileName()));
}

void useSellingShop(const ShopScale& scale, qint64 cashier)
{
    useShopDatabase(scale);
    const DbHandle db = QCoro::waitFor(DatabaseService::instance().database());
    QCoro::waitFor(db->run([](QSqlDatabase& connection) {
        // Far more than a benchmark can sell, yet still within a 32-bit integer. Only the live
        // copy changes; the cached file keeps its stock.
        sql::exec(connection, QStringLiteral("UPDATE products SET quantity = 1000000000"));
    }));
    ShiftModel shift;
    shift.userId = cashier;
    shift.userName = QStringLiteral("Cashier %1").arg(cashier);
    shift.startTime = QDateTime::currentDateTime();
    shift.createdOn = shift.startTime;
    LocalShiftService& shifts = LocalShiftService::instance();
    // The build does not initialise the shift store, so it is done here before the shift is
    // started.
    QCoro::waitFor(shifts.init());
    QCoro::waitFor(shifts.startShift(shift));
}

} // namespace bench
