/*
 * Turns a picked image file into a stored logo. `storePickedLogo` chooses an unused target path,
 * hands the slow work to a pool thread and waits for it. There `storeNow` first tries `writeJpeg`,
 * which encodes the image made by `prepared`, and falls back to a plain copy. The worker reports
 * failures as texts in a `StoreOutcome`; the coroutine then logs the one it recovered from and
 * throws the one it could not.
 */
#include "core/services/logo_store.h"

#include "core/logging.h"
#include "core/platform/app_paths.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace {

// What the worker did: the compression failure it fell back from, and the failure that left no
// file at all.
struct StoreOutcome
{
    QString compressFailure;
    QString failure;
};

// Answers why it failed, or the empty text on success, which is what `storeNow` tests.
QString writeJpeg(const QString& pickedPath, const QString& targetPath)
{
    QImageReader reader(pickedPath);
    // The turning happens while reading, so the width that `prepared` limits is that of the
    // upright picture.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return QStringLiteral("the file is not an image that can be read: ") + reader.errorString();
    QImageWriter writer(targetPath, "jpeg");
    writer.setQuality(LogoStore::kJpegQuality);
    if (!writer.write(LogoStore::prepared(image))) {
        const QString why = writer.errorString();
        QFile::remove(targetPath);
        return why;
    }
    return {};
}

StoreOutcome storeNow(const QString& pickedPath, const QString& targetPath)
{
    StoreOutcome outcome;
    outcome.compressFailure = writeJpeg(pickedPath, targetPath);
    if (outcome.compressFailure.isEmpty())
        return outcome;
    // `QFile::copy` does not overwrite, so a file left at the target would make the fallback fail.
    QFile::remove(targetPath);
    QFile picked(pickedPath);
    if (!picked.copy(targetPath))
        outcome.failure =
            QStringLiteral("Could not copy %1: %2").arg(QFileInfo(pickedPath).fileName(), picked.errorString());
    return outcome;
}

// A name no earlier pick has taken: the epoch milliseconds, one later while the name is in use.
QString freshTarget(const QDir& dir)
{
    qint64 stamp = Clock::current().nowMs();
    QString path;
    do {
        path = dir.filePath(QStringLiteral("logo_%1.jpg").arg(stamp++));
    } while (QFileInfo::exists(path));
    return path;
}

} // namespace

QString LogoStore::logosDir()
{
    const QString dir = QDir(AppPaths::appDataDir()).filePath(QStringLiteral("logos"));
    if (!QDir().mkpath(dir))
        throw PosError(QStringLiteral("Cannot create the directory %1").arg(dir));
    return dir;
}

QImage LogoStore::prepared(const QImage& image)
{
    // JPEG has no transparency: transparent parts would turn black, so they are laid on white.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        // The inner block ends the painter before the image is scaled or returned.
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    if (opaque.width() <= kMaxWidth)
        return opaque;
    // 1200 x 800 becomes 600 x 400. For 3000 x 2 the height is 0.4, which rounds to 0, so `qMax`
    // keeps one row of pixels.
    const int height = qMax(1, qRound(double(opaque.height()) * kMaxWidth / opaque.width()));
    return opaque.scaled(kMaxWidth, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QCoro::Task<QString> LogoStore::storePickedLogo(QString pickedPath)
{
    const QString target = freshTarget(QDir(logosDir()));
    auto working = QtConcurrent::run(&storeNow, pickedPath, target);
    const StoreOutcome outcome = co_await working;
    if (!outcome.compressFailure.isEmpty())
        qCWarning(lcUi).noquote() << QStringLiteral("⚠️ Logo compress failed, copying original: ") +
                                         outcome.compressFailure;
    if (!outcome.failure.isEmpty())
        throw PosError(outcome.failure);
    co_return target;
}
