#pragma once

#include "sql_database.h"

#include <QByteArray>

#include <filesystem>

// The service's SQLite file: schema, the token-signing secret that belongs to this file, and the folder beside
// it that holds uploaded pictures.
class DataFile
{
public:
    explicit DataFile(const std::filesystem::path& file);

    SqlDatabase& database() { return m_database; }
    const QByteArray& tokenSecret() const { return m_tokenSecret; }
    const std::filesystem::path& uploadsDir() const { return m_uploadsDir; }

    static std::filesystem::path uploadsDirFor(const std::filesystem::path& file);
    // Creates `file` readable by this user only when missing, and narrows it (and a journal beside it) to that when
    // it exists with wider rights: it holds the token-signing key and the password verifiers. Answers `file`.
    static const std::filesystem::path& makePrivate(const std::filesystem::path& file);

private:
    void applySchema();
    QByteArray loadOrCreateSecret();

    SqlDatabase m_database;
    QByteArray m_tokenSecret;
    std::filesystem::path m_uploadsDir;
};
