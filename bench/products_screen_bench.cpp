// The real products screen, offscreen, over the shop-scale database (100,000 products): one
// keystroke in its search field, from the key press until the window has repainted the table.
// The screen reads the product holder's filter positions, so a keystroke refilters in memory and
// the table repaints only the rows in view.
#include "bench_support.h"
#include "shop_seed.h"

#include "core/providers/app_context.h"
#include "core/providers/product_provider.h"
#include "core/providers/settings_provider.h"
#include "core/services/local_product_service.h"
#include "gui/dashboard_screen/products/products_screen.h"
#include "gui/theme/scaler.h"
#include "gui/theme/style_sheet.h"
#include "gui/widgets/list_scaffold.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <memory>

namespace {

const bench::ShopScale kScale;

// Typed and taken back one key at a time, as a user searches.
const QString kTyped = QStringLiteral("product 9");

// The screen as the window shows it, with every product loaded and its opening steps done.
struct ShownScreen
{
    ShownScreen()
    {
        bench::useShopDatabase(kScale);
        QCoro::waitFor(LocalProductService::instance().init());
        StyleSheet::apply(*qApp);
        Scaler::instance().setWindowSize({1440, 1024});
        screen = std::make_unique<ProductsScreen>(context);
        screen->resize(1440, 1024);
        screen->show();
        QElapsedTimer waited;
        waited.start();
        // The opening reads the list after the first frame; then the push and the barcode step run.
        while (waited.elapsed() < 600'000 &&
               (context.products().isLoading() || context.products().products().size() < kScale.products)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(5);
        }
        for (int round = 0; round < 200; ++round) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(10);
        }
    }

    // One key as the user types it, then the frame the window paints for it.
    void press(int key, const QString& text)
    {
        QLineEdit* field = screen->scaffold()->searchField();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(field, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(field, &up);
        QCoreApplication::processEvents();
        screen->repaint();
    }

    SettingsProvider settings;
    AppContext context{settings};
    std::unique_ptr<ProductsScreen> screen;
};

void BM_SearchKeystroke(benchmark::State& state)
{
    ShownScreen shown;
    if (shown.context.products().products().size() != kScale.products)
        state.SkipWithError("the screen did not load every seeded product");
    shown.screen->scaffold()->searchField()->setFocus();
    qsizetype typed = 0;
    bool typing = true;
    for (auto _ : state) {
        if (typing)
            shown.press(0, kTyped.mid(typed++, 1));
        else
            shown.press(Qt::Key_Backspace, {}), --typed;
        if (typed == kTyped.size())
            typing = false;
        else if (typed == 0)
            typing = true;
    }
    state.counters["rows shown"] = double(shown.context.products().filteredCount());
}

} // namespace

BENCHMARK(BM_SearchKeystroke)->Name("ProductsScreen/SearchKeystroke")->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return bench::runAll(argc, argv, [](int& count, char** values) -> std::unique_ptr<QCoreApplication> {
        return std::make_unique<QApplication>(count, values);
    });
}
