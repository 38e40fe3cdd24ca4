#include "core/services/picture_store.h"

#include "core/platform/app_paths.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace {

struct CopyOutcome
{
    QString path;
    QString failure;
};

// The usual extension of an image format, so the copy's name gives its media type.
QString extensionOf(const QByteArray& format)
{
    if (format == "jpeg")
        return QStringLiteral("jpg");
    return QString::fromLatin1(format);
}

CopyOutcome copyNow(const QString& pickedPath, const QString& dir, qint64 stamp)
{
    CopyOutcome outcome;
    QImageReader reader(pickedPath);
    // Asked before reading: the reader forgets the format once it has read.
    const QString extension = extensionOf(reader.format());
    // The whole picture is decoded: a file that merely starts like an image is refused too.
    if (extension.isEmpty() || reader.read().isNull()) {
        outcome.failure = QStringLiteral("%1 is not an image that can be read: %2")
                              .arg(QFileInfo(pickedPath).fileName(), reader.errorString());
        return outcome;
    }
    QString target;
    do {
        target = QDir(dir).filePath(QStringLiteral("picture_%1.%2").arg(stamp++).arg(extension));
    } while (QFileInfo::exists(target));
    QFile picked(pickedPath);
    if (!picked.copy(target)) {
        outcome.failure =
            QStringLiteral("Could not copy %1: %2").arg(QFileInfo(pickedPath).fileName(), picked.errorString());
        return outcome;
    }
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    outcome.path = target;
    return outcome;
}

} // namespace

QString PictureStore::picturesDir()
{
    const QString dir = QDir(AppPaths::appDataDir()).filePath(QStringLiteral("pictures"));
    if (!QDir().mkpath(dir))
        throw PosError(QStringLiteral("Cannot create the directory %1").arg(dir));
    return dir;
}

QCoro::Task<QString> PictureStore::storePickedPicture(QString pickedPath)
{
    auto copying = QtConcurrent::run(&copyNow, pickedPath, picturesDir(), Clock::current().nowMs());
    const CopyOutcome outcome = co_await copying;
    if (!outcome.failure.isEmpty())
        throw PosError(outcome.failure);
    co_return outcome.path;
}
