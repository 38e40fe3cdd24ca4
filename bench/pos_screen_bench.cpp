// The real point-of-sale screen, offscreen, over the shop-scale database (100,000 products with a
// barcode each): a title-search keystroke until the grid has repainted, a scan and Enter in
// barcode mode until the line shows in the order panel, a quantity change in a 200-line cart
// until the panel has repainted, and opening the screen until the loaded grid has painted.
#include "bench_support.h"
#include "shop_seed.h"

#include "core/providers/app_context.h"
#include "core/providers/pos_provider.h"
#include "core/providers/settings_provider.h"
#include "gui/pos/cart_line_widget.h"
#include "gui/pos/pos_order_list.h"
#include "gui/pos/pos_product_model.h"
#include "gui/pos/pos_screen.h"
#include "gui/theme/scaler.h"
#include "gui/theme/style_sheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QThread>
#include <QToolButton>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const bench::ShopScale kScale;
constexpr qint64 kCashier = 1;
constexpr int kCartLines = 200;
const QString kTyped = QStringLiteral("product 9");

// The seed's label value of product `id`.
QString codeOf(qint64 id)
{
    return QStringLiteral("20%1").arg(id, 10, 10, QLatin1Char('0'));
}

double percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples.at(std::min(samples.size() - 1, size_t(double(samples.size()) * fraction)));
}

void waitUntil(const std::function<bool()>& condition, int limitMs = 600'000)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::usleep(200);
    }
}

// The screen as the window shows it, every product in stock and loaded, with an open shift.
struct ShownScreen
{
    ShownScreen()
    {
        bench::useSellingShop(kScale, kCashier);
        StyleSheet::apply(*qApp);
        Scaler::instance().setWindowSize({1440, 1024});
        screen = std::make_unique<PosScreen>(context);
        screen->resize(1440, 1024);
        screen->show();
        // The seed keeps some products inactive; the point of sale lists the active ones only.
        waitUntil([this] {
            return screen->isStarted() && !context.pos().isLoading() && !context.pos().allProducts().isEmpty();
        });
        for (int round = 0; round < 50; ++round) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(10);
        }
    }

    void key(QWidget* target, int key, const QString& text)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &up);
    }

    SettingsProvider settings;
    AppContext context{settings};
    std::unique_ptr<PosScreen> screen;
};

ShownScreen& shown()
{
    static ShownScreen* screen = new ShownScreen;
    return *screen;
}

void BM_TitleKeystroke(benchmark::State& state)
{
    ShownScreen& s = shown();
    s.screen->setSearchMode(PosScreen::SearchMode::title);
    s.screen->searchField()->clear();
    QLineEdit* field = s.screen->searchField();
    qsizetype typed = 0;
    bool typing = true;
    for (auto _ : state) {
        if (typing)
            s.key(field, 0, kTyped.mid(typed++, 1));
        else
            s.key(field, Qt::Key_Backspace, {}), --typed;
        QCoreApplication::processEvents();
        s.screen->grid()->viewport()->repaint();
        if (typed == kTyped.size())
            typing = false;
        else if (typed == 0)
            typing = true;
    }
    s.screen->searchField()->clear();
    state.counters["products"] = double(s.context.pos().allProducts().size());
}

void BM_ScanAndEnterToLine(benchmark::State& state)
{
    ShownScreen& s = shown();
    PosProvider& pos = s.context.pos();
    s.screen->setSearchMode(PosScreen::SearchMode::barcode);
    const QList<Product>& products = pos.allProducts();
    std::vector<double> millis;
    qint64 iteration = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        pos.clearCart();
        const Product& product = products.at((++iteration * 7919) % products.size());
        // The scanner types the code; its lookups answer before Enter comes (the grid shows this
        // product, not still the one of the last scan).
        s.screen->searchField()->setText(codeOf(*product.id));
        waitUntil([&] { return pos.filteredCount() == 1 && pos.filteredProduct(0).id == product.id; }, 5000);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        timer.start();
        s.screen->enterPressed();
        waitUntil([&] { return s.screen->orderList()->lines().size() == 1; }, 5000);
        s.screen->orderList()->repaint();
        millis.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (pos.cartItems().size() != 1) {
            state.SkipWithError("the scan added no line");
            break;
        }
    }
    s.screen->searchField()->clear();
    s.screen->setSearchMode(PosScreen::SearchMode::title);
    state.counters["p50_ms"] = percentile(millis, 0.50);
    state.counters["p99_ms"] = percentile(millis, 0.99);
}

void BM_QuantityChangeIn200LineCart(benchmark::State& state)
{
    ShownScreen& s = shown();
    PosProvider& pos = s.context.pos();
    pos.clearCart();
    const QList<Product>& products = pos.allProducts();
    for (int i = 0; i < kCartLines; ++i)
        pos.addToCart(products.at(i * (products.size() / kCartLines)));
    QCoreApplication::processEvents();
    const QList<CartLineWidget*> lines = s.screen->orderList()->lines();
    if (lines.size() != kCartLines)
        state.SkipWithError("the panel does not show the cart");
    int at = 0;
    for (auto _ : state) {
        lines.at(at % kCartLines)->plusButton()->click();
        QCoreApplication::processEvents();
        s.screen->orderList()->repaint();
        ++at;
    }
    pos.clearCart();
    state.counters["lines"] = kCartLines;
}

// Opening the screen: it is built, reads the active products and shows them in the grid. Last, as
// it replaces the screen the others use.
void BM_OpenWithProducts(benchmark::State& state)
{
    ShownScreen& s = shown();
    PosProvider& pos = s.context.pos();
    for (auto _ : state) {
        state.PauseTiming();
        s.screen.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        s.screen = std::make_unique<PosScreen>(s.context);
        s.screen->resize(1440, 1024);
        s.screen->show();
        waitUntil([&] {
            return s.screen->isStarted() && !pos.isLoading() && s.screen->productModel()->rowCount() > 0 &&
                   s.screen->grid()->isVisible();
        });
        s.screen->grid()->viewport()->repaint();
    }
    state.counters["products"] = double(pos.allProducts().size());
    state.counters["peak_rss_mb"] = bench::memoryMegabytes("VmHWM");
}

} // namespace

BENCHMARK(BM_TitleKeystroke)->Name("PosScreen/TitleKeystroke")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanAndEnterToLine)
    ->Name("PosScreen/ScanAndEnterToLine")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);
BENCHMARK(BM_QuantityChangeIn200LineCart)
    ->Name("PosScreen/QuantityChangeIn200LineCart")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWithProducts)
    ->Name("PosScreen/OpenWithProducts")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return bench::runAll(argc, argv, [](int& count, char** values) -> std::unique_ptr<QCoreApplication> {
        return std::make_unique<QApplication>(count, values);
    });
}
