#pragma once

#include "uploaded_file.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <string>

// Pictures uploaded with records and settings, kept in one folder and served under /uploads. The stored name is
// random; only a short alphanumeric extension is taken from the client's file name, so a client never chooses a
// path.
class UploadStore
{
public:
    explicit UploadStore(std::filesystem::path dir);

    // Writes the file and answers its public path, "/uploads/<name>".
    QString save(const UploadedFile& file);
    // Deletes a file that save() wrote, given its public path; any other path is left alone.
    void discard(const QString& publicPath);

    const std::filesystem::path& dir() const { return m_dir; }

    static QString extensionOf(const std::string& clientFileName);
    // The bytes of a file that save() wrote, by its name (the part after "/uploads/"); nothing for any other name.
    std::optional<std::string> read(const QString& name) const;

private:
    std::filesystem::path m_dir;
};
