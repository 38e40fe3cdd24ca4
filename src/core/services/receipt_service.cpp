/*
 * Builds receipt documents from an order and the shop's settings, prints them and saves them as
 * PDF files. generateReceiptPdf logs the settings, loads the logo if one is wanted and gives
 * everything to ReceiptDocument; the finished document then goes to printReceipt or
 * downloadReceipt. Those two report a failure in their result, as a Failed outcome or an empty
 * optional, and not by throwing.
 */
#include "core/services/receipt_service.h"

#include "core/logging.h"
#include "core/platform/app_paths.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"
#include "core/services/logo_validator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

namespace {

// A point is 1/72 inch and an inch is 25.4 mm, so a 58 mm roll is about 164.4 points wide.
constexpr double kPointsPerMm = 72.0 / 25.4;

// The overloads keep an unset value apart from an empty one in the log: unset gives "(none)", an
// empty text gives nothing after the colon.
QString shown(const std::optional<QString>& text)
{
    return text ? *text : QStringLiteral("(none)");
}

QString shown(const std::optional<bool>& flag)
{
    return flag ? (*flag ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("(none)");
}

QString shown(const std::optional<double>& number)
{
    return number ? QString::number(*number) : QStringLiteral("(none)");
}

// Creates `path` only when no file of that name exists, so a name is never taken twice.
bool reserve(const QString& path)
{
    QFile file(path);
    // NewOnly makes the check and the creation one step, so two savers cannot both get the same
    // name.
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

} // namespace

ReceiptService::PageFormat ReceiptService::getPageFormat(const std::optional<QString>& printerType)
{
    // The names are compared exactly; an unset or unknown printer type falls through to A4. The
    // roll margins are plain points, while the A4 margins are converted from 20 mm.
    if (printerType == QStringLiteral("58mm Thermal"))
        return {58 * kPointsPerMm, 0, 5, 5, 2, 2};
    if (printerType == QStringLiteral("80mm Thermal"))
        return {80 * kPointsPerMm, 0, 5, 5, 3, 3};
    const double margin = 20 * kPointsPerMm;
    return {210 * kPointsPerMm, 297 * kPointsPerMm, margin, margin, margin, margin};
}

void ReceiptService::debugSettings(const Settings& settings)
{
    QStringList lines{QStringLiteral("Receipt settings:")};
    const auto add = [&](const char* name, const QString& value) {
        lines.append(QStringLiteral("  %1: %2").arg(QLatin1String(name), value));
    };
    add("companyName", shown(settings.companyName));
    add("tagline", shown(settings.tagline));
    add("phone", shown(settings.phone));
    add("whatsapp", shown(settings.whatsapp));
    add("email", shown(settings.email));
    add("website", shown(settings.website));
    add("address", shown(settings.address));
    add("ntn", shown(settings.ntn));
    add("logoPath", shown(settings.logoPath));
    add("printerType", shown(settings.printerType));
    add("showLogo", shown(settings.showLogo));
    add("showAddress", shown(settings.showAddress));
    add("showPhone", shown(settings.showPhone));
    add("showTaxBreakdown", shown(settings.showTaxBreakdown));
    add("footerMessage", shown(settings.footerMessage));
    add("currency", shown(settings.currency));
    add("currencyPosition", shown(settings.currencyPosition));
    add("taxPercent", shown(settings.taxPercent));
    add("enableTax", shown(settings.enableTax));
    add("rounding", shown(settings.rounding));
    // Only whether a PIN is set goes to the log, never the PIN itself.
    add("posPin", settings.posPin && !settings.posPin->isEmpty() ? QStringLiteral("SET") : QStringLiteral("NOT SET"));
    qCDebug(lcStore).noquote() << lines.join(QLatin1Char('\n'));
}

QCoro::Task<ReceiptDocument> ReceiptService::generateReceiptPdf(OrderData data, Settings settings)
{
    debugSettings(settings);
    QImage logo;
    // An unset showLogo counts as off. If the logo gives no valid bytes, the image stays null and
    // the receipt is built all the same.
    if (settings.showLogo.value_or(false) && settings.logoPath && !settings.logoPath->isEmpty()) {
        auto loading = LogoValidator::getValidImage(settings.logoPath);
        const std::optional<QByteArray> bytes = co_await std::move(loading);
        if (bytes)
            logo = QImage::fromData(*bytes);
    }
    co_return ReceiptDocument::build(std::move(data), std::move(settings), std::move(logo));
}

QCoro::Task<ReceiptPrinter::Outcome> ReceiptService::printReceipt(ReceiptDocument document)
{
    ReceiptPrinter::Outcome outcome;
    try {
        auto printing = m_printer->print(std::move(document));
        outcome = co_await std::move(printing);
    } catch (const std::exception& error) {
        // A printer failure becomes an ordinary outcome with its reason, so the caller handles it
        // like a cancelled print.
        outcome = {ReceiptPrinter::Outcome::Kind::Failed, errorMessage(error)};
    }
    co_return outcome;
}

std::optional<QString> ReceiptService::downloadReceipt(const QString& fileName, const ReceiptDocument& document)
{
    try {
        const QString folder = AppPaths::downloadsDir();
        if (folder.isEmpty())
            throw PosError(QStringLiteral("There is no downloads folder"));
        if (!QDir().mkpath(folder))
            throw PosError(QStringLiteral("Cannot create the folder %1").arg(folder));
        const QString name = savedFileName(fileName, Clock::current().nowMs());
        // savedFileName ends each name in ".pdf"; without those four characters the stem can take
        // a copy number.
        const QString stem = name.chopped(4);
        QString path = QDir(folder).filePath(name);
        for (int copy = 2; !reserve(path); ++copy) {
            // If the name could not be reserved and no such file exists, the name is not the
            // problem and another one would not help. Otherwise "-2", "-3" and so on are tried, up
            // to "-1000".
            if (!QFileInfo::exists(path) || copy > 1000)
                throw PosError(QStringLiteral("Cannot create %1").arg(path));
            path = QDir(folder).filePath(QStringLiteral("%1-%2.pdf").arg(stem).arg(copy));
        }
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and puts it in place of the reserved empty one only
        // at commit, so a half-written PDF does not appear under the final name.
        if (!file.open(QIODevice::WriteOnly) || file.write(document.pdf()) != document.pdf().size() || !file.commit()) {
            const QString reason = file.errorString();
            // Removes the empty file that reserve created, which would otherwise stay behind as a
            // broken receipt.
            QFile::remove(path);
            throw PosError(QStringLiteral("Cannot write %1: %2").arg(path, reason));
        }
        qCInfo(lcStore).noquote() << QStringLiteral("✅ PDF Saved to: ") + path;
        return path;
    } catch (const std::exception& error) {
        qCWarning(lcStore).noquote() << QStringLiteral("❌ Error saving PDF: ") + errorMessage(error);
        return std::nullopt;
    }
}

QString ReceiptService::savedFileName(const QString& fileName, qint64 epochMs)
{
    QString name = fileName;
    // Replaces path separators and the other characters Windows forbids in names, so the result
    // stays one file name inside the folder. "INV/12.pdf" at 1700 becomes "INV_12_1700.pdf".
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        name.replace(c, QLatin1Char('_'));
    if (name.endsWith(QLatin1String(".pdf")))
        name.remove(QStringLiteral(".pdf"));
    return QStringLiteral("%1_%2.pdf").arg(name).arg(epochMs);
}
