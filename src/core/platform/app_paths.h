#pragma once

#include <QString>

// Where the application keeps its files. Asked for on every use, never remembered, so a test that
// points the standard locations elsewhere is honoured at once.
class AppPaths
{
public:
    // The per-user application-data directory, created when missing. Throws when none exists.
    static QString appDataDir();
    // The user's documents and downloads directories (not created).
    static QString documentsDir();
    static QString downloadsDir();
    // Where files made for the user (exports, label sheets) are saved: the downloads directory,
    // created when missing; else the documents directory, created when missing; empty when neither
    // can be had.
    static QString savedFilesDir();
    // `fileName` inside the application-data directory.
    static QString appDataFile(const QString& fileName);
};
