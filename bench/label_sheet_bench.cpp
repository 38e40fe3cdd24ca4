// The label sheet of a large catalogue: 5,000 labels written as a PDF file, awaited as the
// print-barcode screen awaits it (the goal is 10 s). Has its own main: painting text needs a
// QGuiApplication, which the shared runner does not make.
#include "core/barcodes/barcode_rules.h"
#include "core/platform/app_identity.h"
#include "core/services/local_barcode_service.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

namespace {

constexpr int kLabels = 5000;

// Each label differs by its index, so no two share a SKU or barcode value: label 42 has
// SKU-000042. The format picks the value, since EAN-13 takes digits only and the other formats
// encode the SKU text itself.
QList<GeneratedBarcode> catalogue(const QString& format)
{
    QList<GeneratedBarcode> barcodes;
    barcodes.reserve(kLabels);
    for (int i = 0; i < kLabels; ++i) {
        GeneratedBarcode barcode;
        barcode.productName = QStringLiteral("Product %1 of the large catalogue").arg(i);
        barcode.sku = QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0'));
        // "89" and ten padded digits make twelve, the length of an EAN-13 number without its check
        // digit: label 42 gives 890000000042.
        barcode.barcodeValue = format == BarcodeRules::kEan13Format
                                   ? QStringLiteral("89%1").arg(i, 10, 10, QLatin1Char('0'))
                                   : barcode.sku;
        barcode.barcodeFormat = format;
        barcode.price = 80 + i % 100;
        barcode.companyName = QStringLiteral("Corner Shop");
        barcode.quantity = 1;
        barcodes.append(barcode);
    }
    return barcodes;
}

void BM_LabelSheet(benchmark::State& state, QString format, QString paperSize)
{
    // Built before the loop, so making the labels is not part of the measured time.
    const QList<GeneratedBarcode> barcodes = catalogue(format);
    qint64 bytes = 0;
    for (auto _ : state) {
        const std::optional<QString> path = QCoro::waitFor(
            LocalBarcodeService::instance().generateBarcodePDF(barcodes, 3, paperSize, true, true, true));
        if (!path) {
            state.SkipWithError("the sheet was not written");
            // SkipWithError does not leave the loop body by itself; without the break the empty
            // path would be dereferenced below.
            break;
        }
        // The size is read before the file is removed. Both steps fall inside the timed part.
        bytes = QFile(*path).size();
        QFile::remove(*path);
    }
    state.counters["labels"] = kLabels;
    // Size of the last sheet written, in units of 1,000,000 bytes; it stays 0 if the first one
    // fails.
    state.counters["MB"] = double(bytes) / 1e6;
}

BENCHMARK_CAPTURE(BM_LabelSheet, Code128_A4, QStringLiteral("Code128"), QStringLiteral("A4"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_LabelSheet, EAN13_A4, BarcodeRules::kEan13Format, QStringLiteral("A4"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_LabelSheet, QR_Roll, BarcodeRules::kQrFormat, QStringLiteral("Label"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when QGuiApplication is constructed, so this has to come
    // first. A platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // Must outlive the benchmarks: its destructor deletes the directory that HOME points to.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    QGuiApplication app(argc, argv);
    appIdentity::apply();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
