#pragma once

#include "support/test_environment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// Files a test writes into its own home directory and reads back.
namespace testFiles {

// Writes `bytes` as `name` in the test's home and answers the path.
inline QString write(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(TestEnvironment::homeDir()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// The whole content of `path` (empty when it cannot be read).
inline QByteArray read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace testFiles
