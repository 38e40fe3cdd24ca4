// The point of sale at shop scale (the shared seed: 100,000 products with a barcode each): a scan
// turned into a cart line, the commit of a 50-line sale beside the same statements on a bare
// sqlite3 handle, and a title-search keystroke.
#include "bench_support.h"
#include "shop_seed.h"

#include "core/models/date_text.h"
#include "core/models/order.h"
#include "core/models/shift_model.h"
#include "core/platform/app_paths.h"
#include "core/providers/pos_provider.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"
#include "core/services/local_shift_service.h"

#include <QElapsedTimer>

#include <qcoro/qcorotask.h>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace {

const bench::ShopScale kShop;
constexpr qint64 kCashier = 1;
constexpr int kLines = 50;

// The seed's label value of product `id`.
QString codeOf(qint64 id)
{
    // The id is padded to ten digits behind the prefix: product 42 becomes "200000000042".
    return QStringLiteral("20%1").arg(id, 10, 10, QLatin1Char('0'));
}

// The shop database with every product in stock and an open shift of the cashier, loaded by the
// holder as the point-of-sale screen loads it.
PosProvider& loadedHolder()
{
    // The library may call a benchmark function several times while it settles the iteration
    // count, so the shop is seeded and loaded only on the first call, ahead of any timed loop. All
    // benchmarks here then share one holder, and its cart and search state carry over between
    // them. It is not deleted, so no destructor runs after runAll has destroyed the application
    // object.
    static PosProvider* holder = [] {
        bench::useSellingShop(kShop, kCashier);
        auto* pos = new PosProvider;
        QCoro::waitFor(pos->loadProducts());
        return pos;
    }();
    return *holder;
}

double percentile(std::vector<double> samples, double fraction)
{
    // There are no samples when a run was skipped before its first iteration.
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    // The rank is cut down to a whole index: of 10 samples, 0.50 picks index 5 and 0.99 picks
    // index 9, the largest. The minimum keeps a fraction of 1 inside the list.
    const auto at = std::min(samples.size() - 1, size_t(double(samples.size()) * fraction));
    return samples.at(at);
}

// A whole code scanned in barcode mode: the exact lookup on the worker and the line added.
void BM_ScanToCartLine(benchmark::State& state)
{
    PosProvider& pos = loadedHolder();
    const QList<Product>& products = pos.allProducts();
    // Nine tenths of the seed is enough, so 90,000 of 100,000 products pass. Once an error is set
    // here, the timed loop makes no pass at all.
    if (products.size() < kShop.products * 9 / 10)
        state.SkipWithError("the holder does not hold the seeded products");
    std::vector<double> millis;
    qint64 iteration = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        // Scans walk the catalogue in a stride, so each lookup reads other pages.
        const Product& product = products.at((++iteration * 7919) % products.size());
        // The check below expects exactly one line, so the previous scan's line has to go first.
        // Clearing happens before the timer starts and stays out of the percentiles, but it does
        // count in the time the library reports.
        pos.clearCart();
        timer.start();
        const std::optional<QString> refusal = QCoro::waitFor(pos.addScannedProduct(codeOf(*product.id)));
        // Nanoseconds become milliseconds: 2,500,000 is stored as 2.5.
        millis.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (refusal || pos.cartItems().size() != 1) {
            state.SkipWithError("the scan added no line");
            break;
        }
    }
    state.counters["p50_ms"] = percentile(millis, 0.50);
    state.counters["p99_ms"] = percentile(millis, 0.99);
}

// The products of a 50-line sale: spread over the catalogue.
QList<Product> saleProducts(const PosProvider& pos)
{
    QList<Product> chosen;
    // With 100,000 products the step is 2,000, giving rows 0, 2,000 and so on up to 98,000. With 1
    // to 49 products the step is 0 and the first product is taken for every line.
    const qsizetype step = pos.allProducts().size() / kLines;
    for (int i = 0; i < kLines; ++i)
        chosen << pos.allProducts().at(i * step);
    return chosen;
}

void BM_Checkout_awaited(benchmark::State& state)
{
    PosProvider& pos = loadedHolder();
    const QList<Product> products = saleProducts(pos);
    for (auto _ : state) {
        // Filling the cart is kept off the clock, so the measured time is that of placeOrder.
        state.PauseTiming();
        for (const Product& product : products)
            pos.addToCart(product);
        state.ResumeTiming();
        if (!QCoro::waitFor(pos.placeOrder(kCashier))) {
            state.SkipWithError(pos.error().value_or(QString()).toStdString().c_str());
            break;
        }
    }
    state.counters["lines"] = kLines;
}

// The statements the sale runs, on a bare handle: the shift check, the order row, each line's
// sales rows, the stock step and its read-back, in one transaction.
class DirectSale
{
public:
    // Opens the database file that the service uses, prepares the statements and works out the
    // order's item text and total once. What is left for sell to spend time on is binding,
    // stepping and the commit.
    explicit DirectSale(const QList<Product>& products)
    {
        sqlite3_open_v2(AppPaths::appDataFile(DatabaseService::fileName()).toUtf8().constData(), &m_db,
                        SQLITE_OPEN_READWRITE, nullptr);
        // The service may hold its own connection to this file, so a locked database is retried
        // for up to five seconds instead of failing at once.
        sqlite3_busy_timeout(m_db, 5000);
        m_shift = prepare("SELECT 1 FROM shifts WHERE userId = ? AND status = 'active' LIMIT 1");
        m_order = prepare("INSERT INTO orders (userId, orderNumber, customerId, customerName, items, subtotal, "
                          "shipping, tax, discount, roundoff, totalAmount, cashReceived, changeAmount, "
                          "paymentMethod, status, createdOn, isSynced, serverId) "
                          "VALUES (?, ?, NULL, 'Walk in Customer', ?, ?, 0, 0, 0, 0, ?, ?, 0, 'Cash', "
                          "'completed', ?, 0, NULL)");
        m_line = prepare("INSERT INTO order_lines (orderId, lineIndex, createdOn, productId, productName, quantity, "
                         "price, lineDiscount, total, type) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, 'product')");
        // On a repeated product name only the quantity grows here; price and last-sale columns
        // keep their old values until the next statement decides about them.
        m_sold = prepare("INSERT INTO product_sales (productName, quantity, price, lastSoldOn, lastOrderId, "
                         "lastLineIndex) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (productName) DO UPDATE SET "
                         "quantity = quantity + excluded.quantity");
        m_price = prepare("UPDATE product_sales SET price = ?, lastSoldOn = ?, lastOrderId = ?, lastLineIndex = ? "
                          "WHERE productName = ? AND (lastSoldOn, lastOrderId, -lastLineIndex) < (?, ?, ?)");
        // The stock stops at zero: selling 1 of a product with 0 left leaves 0.
        m_stock = prepare("UPDATE products SET quantity = MAX(0, quantity - ?), isSynced = 0 WHERE id = ?");
        m_readStock = prepare("SELECT quantity FROM products WHERE id = ?");
        QList<OrderLine> lines;
        for (const Product& product : products) {
            OrderLine line;
            // The order line refers to the product by its server id, while the stock statements
            // use the local id.
            line.productId = product.serverId;
            line.productName = product.name;
            line.price = product.salePrice;
            line.quantity = 1;
            line.total = product.salePrice;
            lines << line;
            m_total += product.salePrice;
        }
        m_items = Order::itemsToText(lines).toUtf8();
        m_products = products;
    }

    ~DirectSale()
    {
        // sqlite3_close refuses to close a connection that still has unfinalized statements, so
        // they go first.
        for (sqlite3_stmt* statement : m_statements)
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }

    // Writes one whole sale and returns whether each step succeeded. After the first failure the
    // flag short-circuits the remaining steps and the transaction is rolled back. The number only
    // makes the order number distinct, as in "DIRECT7".
    bool sell(qint64 number)
    {
        const QByteArray createdOn = dates::toIso(QDateTime::currentDateTime()).toUtf8();
        const QByteArray orderNumber = "DIRECT" + QByteArray::number(number);
        sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(m_shift, 1, kCashier);
        // Without an active shift of the cashier no row comes back, and nothing is written.
        bool ok = step(m_shift) == SQLITE_ROW;
        sqlite3_bind_int64(m_order, 1, kCashier);
        bindText(m_order, 2, orderNumber);
        bindText(m_order, 3, m_items);
        // Subtotal, total amount and cash received are all the same sum, which agrees with the
        // change of 0 written in the statement.
        sqlite3_bind_double(m_order, 4, m_total);
        sqlite3_bind_double(m_order, 5, m_total);
        sqlite3_bind_double(m_order, 6, m_total);
        bindText(m_order, 7, createdOn);
        ok = ok && step(m_order) == SQLITE_DONE;
        // Must be read before the line inserts, as each of those replaces the connection's last
        // row id. If the order insert failed the value is stale, but the loops below then do not
        // run.
        const qint64 orderId = sqlite3_last_insert_rowid(m_db);
        for (int i = 0; i < m_products.size() && ok; ++i) {
            const Product& product = m_products.at(i);
            const QByteArray name = product.name.toUtf8();
            sqlite3_bind_int64(m_line, 1, orderId);
            sqlite3_bind_int(m_line, 2, i);
            bindText(m_line, 3, createdOn);
            // Bindings survive a reset, so a product without a server id needs an explicit null;
            // otherwise the previous product's id would be stored again.
            if (product.serverId)
                sqlite3_bind_int64(m_line, 4, *product.serverId);
            else
                sqlite3_bind_null(m_line, 4);
            bindText(m_line, 5, name);
            sqlite3_bind_int(m_line, 6, 1);
            sqlite3_bind_double(m_line, 7, product.salePrice);
            sqlite3_bind_double(m_line, 8, product.salePrice);
            ok = step(m_line) == SQLITE_DONE;
            bindText(m_sold, 1, name);
            sqlite3_bind_int(m_sold, 2, 1);
            sqlite3_bind_double(m_sold, 3, product.salePrice);
            bindText(m_sold, 4, createdOn);
            sqlite3_bind_int64(m_sold, 5, orderId);
            sqlite3_bind_int(m_sold, 6, i);
            ok = ok && step(m_sold) == SQLITE_DONE;
            // Parameters 1 to 4 are the new column values and 5 selects the row. Parameters 6 to 8
            // repeat time, order and line for the comparison, which is why the last one is
            // negated.
            sqlite3_bind_double(m_price, 1, product.salePrice);
            bindText(m_price, 2, createdOn);
            sqlite3_bind_int64(m_price, 3, orderId);
            sqlite3_bind_int(m_price, 4, i);
            bindText(m_price, 5, name);
            bindText(m_price, 6, createdOn);
            sqlite3_bind_int64(m_price, 7, orderId);
            sqlite3_bind_int(m_price, 8, -i);
            ok = ok && step(m_price) == SQLITE_DONE;
        }
        for (int i = 0; i < m_products.size() && ok; ++i) {
            sqlite3_bind_int(m_stock, 1, 1);
            sqlite3_bind_int64(m_stock, 2, *m_products.at(i).id);
            ok = step(m_stock) == SQLITE_DONE;
            // An update that matches no row still ends in SQLITE_DONE. Reading the stock back
            // exposes a missing product, because the select then yields no row.
            sqlite3_bind_int64(m_readStock, 1, *m_products.at(i).id);
            ok = ok && step(m_readStock) == SQLITE_ROW;
        }
        sqlite3_exec(m_db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
        return ok;
    }

private:
    sqlite3_stmt* prepare(const char* text)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, text, -1, &statement, nullptr);
        // Recorded here so that the destructor finalizes each statement without naming it.
        m_statements.push_back(statement);
        return statement;
    }

    static void bindText(sqlite3_stmt* statement, int index, const QByteArray& text)
    {
        // The callers' byte arrays are gone before the next sale while the bindings remain, so
        // SQLite copies the text.
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }

    static int step(sqlite3_stmt* statement)
    {
        // The result is saved before the reset, which makes the statement ready for new bindings.
        // After the reset a select's columns can no longer be read, so callers learn only whether
        // a row existed.
        const int result = sqlite3_step(statement);
        sqlite3_reset(statement);
        return result;
    }

    sqlite3* m_db = nullptr;
    std::vector<sqlite3_stmt*> m_statements;
    sqlite3_stmt* m_shift = nullptr;
    sqlite3_stmt* m_order = nullptr;
    sqlite3_stmt* m_line = nullptr;
    sqlite3_stmt* m_sold = nullptr;
    sqlite3_stmt* m_price = nullptr;
    sqlite3_stmt* m_stock = nullptr;
    sqlite3_stmt* m_readStock = nullptr;
    QByteArray m_items;
    QList<Product> m_products;
    double m_total = 0;
};

void BM_Checkout_direct(benchmark::State& state)
{
    PosProvider& pos = loadedHolder();
    // Built before the loop, so opening and preparing are not timed. It sells the same 50 products
    // as the awaited run, chosen from the same holder.
    DirectSale sale(saleProducts(pos));
    // Numbers stay unique over the runs the library makes of this function.
    static qint64 number = 0;
    for (auto _ : state) {
        if (!sale.sell(++number)) {
            state.SkipWithError("the direct sale failed");
            break;
        }
    }
    state.counters["lines"] = kLines;
}

// The worst title keystroke: a text that does not extend the previous one searches all 100,000.
void BM_TitleSearchKeystroke(benchmark::State& state)
{
    PosProvider& pos = loadedHolder();
    const QString texts[] = {QStringLiteral("product 07"), QStringLiteral("sku0123")};
    int i = 0;
    for (auto _ : state) {
        // Neither text is a prefix of the other, so alternating them means no search can narrow
        // the previous result.
        pos.searchProducts(texts[i++ % 2]);
        benchmark::DoNotOptimize(pos.filteredCount());
    }
    state.counters["products"] = double(pos.allProducts().size());
}

// A barcode-mode keystroke that is no whole code: the exact lookup misses, and the escaped
// contains match reads the barcode records.
void BM_BarcodeSearchKeystroke(benchmark::State& state)
{
    PosProvider& pos = loadedHolder();
    qint64 iteration = 0;
    for (auto _ : state) {
        // Adding 1 turns the remainder into an id from 1 up to the product count: the first pass
        // gives 7,920.
        const qint64 id = (++iteration * 7919) % kShop.products + 1;
        // For product 7,920 the last six digits are "007920". The text can sit inside other codes
        // too, such as "200000079200" of product 79,200.
        QCoro::waitFor(pos.searchByBarcode(codeOf(id).right(6)));
        benchmark::DoNotOptimize(pos.filteredCount());
    }
}

} // namespace

// Real time is used because the database work happens on another thread, whose CPU time the
// library would not count by default.
BENCHMARK(BM_ScanToCartLine)->Name("Checkout100k/ScanToCartLine")->UseRealTime()->Unit(benchmark::kMillisecond);
// This name and the next must differ only in "awaited" and "direct", or the reporter finds no pair
// and prints no ratio.
BENCHMARK(BM_Checkout_awaited)
    ->Name("Checkout100k/Commit50Lines/awaited")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Checkout_direct)->Name("Checkout100k/Commit50Lines/direct")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleSearchKeystroke)
    ->Name("Checkout100k/TitleSearchKeystroke")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_BarcodeSearchKeystroke)
    ->Name("Checkout100k/BarcodeSearchKeystroke")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
