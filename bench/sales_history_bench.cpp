// The sales history and the sales dashboard at shop scale: 650,000 orders of three lines (the
// shared shop seed). The history opens on its first page, read by key on the database worker,
// while the compact summary of every order is read behind a busy mark ("summary_ms", reported);
// a search keystroke narrows the summary on the user-interface thread and reads the first page
// of the new list; a page anywhere in the list is one keyed read. The dashboard is a handful of
// aggregates over the orders' time index.
#include "bench_support.h"
#include "shop_seed.h"

#include "core/providers/order_history_model.h"
#include "core/providers/sales_dashboard_provider.h"
#include "core/services/order_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <vector>

namespace {

const bench::ShopScale kShop;

void seedOnce()
{
    static bool seeded = false;
    if (seeded)
        return;
    seeded = true;
    bench::useShopDatabase(kShop);
    QCoro::waitFor(OrderService::instance().init());
}

void waitWhile(const std::function<bool()>& busy)
{
    while (busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, size_t(share * double(values.size()))));
}

// From a new model to its first page on screen; the summary is awaited outside the timing (ten
// runs: each also reads the whole summary).
void BM_HistoryOpen(benchmark::State& state)
{
    seedOnce();
    double summaryMs = 0;
    for (auto _ : state) {
        OrderHistoryModel model;
        QElapsedTimer timer;
        timer.start();
        auto loading = model.load();
        waitWhile([&] { return model.isLoading(); });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (model.rowCount() < OrderHistoryModel::pageSize || !model.card(0)) {
            state.SkipWithError("the first page did not arrive");
            break;
        }
        QCoro::waitFor(std::move(loading));
        summaryMs = double(timer.nsecsElapsed()) / 1e6;
        if (model.listedCount() != kShop.orders) {
            state.SkipWithError("the summary did not count the seeded orders");
            break;
        }
    }
    state.counters["summary_ms"] = summaryMs;
}

// Each keystroke of a few typed searches, backspaces included, to the new count, sum and the
// first page of cards of the new list.
void BM_SearchKeystroke(benchmark::State& state)
{
    seedOnce();
    OrderHistoryModel model;
    QCoro::waitFor(model.load());
    const QStringList typed = {QStringLiteral("ORD000123456"), QStringLiteral("customer 1234"),
                               QStringLiteral("Cust"),         QStringLiteral("0042"),
                               QStringLiteral("zz"),           QStringLiteral("ord0006499")};
    std::vector<double> keystrokes;
    for (auto _ : state) {
        for (const QString& text : typed) {
            QStringList steps;
            for (qsizetype length = 1; length <= text.size(); ++length)
                steps << text.left(length);
            for (qsizetype length = text.size() - 1; length >= 0; --length)
                steps << text.left(length);
            for (const QString& step : steps) {
                QElapsedTimer timer;
                timer.start();
                model.setSearch(step);
                if (model.rowCount() > 0)
                    QCoro::waitFor(model.fetchPageOf(0));
                benchmark::DoNotOptimize(model.listedTotal());
                keystrokes.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
        }
    }
    state.counters["keystrokes"] = double(keystrokes.size());
    state.counters["p50_ms"] = percentile(keystrokes, 0.50);
    state.counters["p99_ms"] = percentile(keystrokes, 0.99);
    state.counters["max_ms"] = percentile(keystrokes, 1.0);
}

// One page read at the top, the middle or the end of the whole list (state.range(0): percent).
void BM_PageFetch(benchmark::State& state)
{
    seedOnce();
    OrderHistoryModel model;
    QCoro::waitFor(model.load());
    const int row = std::min(model.rowCount() - 1, int(qint64(model.rowCount()) * state.range(0) / 100));
    for (auto _ : state) {
        state.PauseTiming();
        // A new list drops the pages held.
        model.setSearch(QStringLiteral("x"));
        model.setSearch(QString());
        state.ResumeTiming();
        QCoro::waitFor(model.fetchPageOf(row));
        if (!model.card(row)) {
            state.SkipWithError("the page did not arrive");
            break;
        }
    }
}

void BM_SalesDashboardOpen(benchmark::State& state)
{
    seedOnce();
    SalesDashboardProvider dashboard;
    for (auto _ : state) {
        QCoro::waitFor(dashboard.init());
        QCoro::waitFor(dashboard.loadDashboardData());
        if (dashboard.orderCount() != kShop.orders || dashboard.productCount() != kShop.products ||
            dashboard.recentOrders().size() != 5) {
            state.SkipWithError("the dashboard did not count the seeded rows");
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_HistoryOpen)->Name("SalesHistoryOpen650k")->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)->Name("SalesHistorySearchKeystroke650k")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFetch)
    ->Name("SalesHistoryPage650k")
    ->Arg(0)
    ->Arg(50)
    ->Arg(100)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesDashboardOpen)->Name("SalesDashboardOpen650k")->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
