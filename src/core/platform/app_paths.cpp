/*
 * Resolves the application's directories through QStandardPaths afresh on each call. Application
 * data is mandatory, so a failure there throws, while saved files fall back from downloads to
 * documents and then to an empty text.
 */
#include "core/platform/app_paths.h"

#include <QDir>
#include <QStandardPaths>

#include <stdexcept>

QString AppPaths::appDataDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        throw std::runtime_error("No application-data directory is available");
    // mkpath() also succeeds when the directory already exists, so repeated calls do no harm.
    if (!QDir().mkpath(dir))
        throw std::runtime_error(QStringLiteral("Cannot create the directory %1").arg(dir).toStdString());
    return dir;
}

QString AppPaths::documentsDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString AppPaths::downloadsDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QString AppPaths::savedFilesDir()
{
    const QString downloads = downloadsDir();
    if (!downloads.isEmpty() && QDir().mkpath(downloads))
        return downloads;
    const QString documents = documentsDir();
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return documents;
    return {};
}

QString AppPaths::appDataFile(const QString& fileName)
{
    // Goes through appDataDir(), so this creates the directory and can throw; the file itself is
    // not created.
    return QDir(appDataDir()).filePath(fileName);
}
