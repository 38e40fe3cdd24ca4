/*
 * Keeps uploaded pictures as files in one folder, under names it makes itself. save() draws a
 * random name and returns it behind the public prefix; discard() takes that public path back,
 * while read() takes the bare name. Both of these accept only names of the shape save() produces,
 * checked before a path is built.
 */
#include "upload_store.h"

#include <QByteArray>

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

const QString publicPrefix = QStringLiteral("/uploads/");

// Compares against ASCII ranges, so letters and digits of other scripts do not count.
bool isLowerAlnum(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool isAllowedExtension(const QString& extension)
{
    return !extension.isEmpty() && extension.size() <= 8 &&
           std::all_of(extension.begin(), extension.end(), isLowerAlnum);
}

// Names that save() produces: 32 lower-case hex digits, optionally a dot and an allowed extension.
bool isStoredName(const QString& name)
{
    // A name that passes holds no separator, and its only dot is the one before the extension.
    // This matters because joining an absolute path to m_dir would replace the folder altogether.
    const QString stem = name.left(32);
    const bool hexStem =
        stem.size() == 32 && std::all_of(stem.begin(), stem.end(), [](QChar c) {
            return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
        });
    if (!hexStem)
        return false;
    const QString rest = name.mid(32);
    return rest.isEmpty() || (rest.startsWith(QLatin1Char('.')) && isAllowedExtension(rest.mid(1)));
}

} // namespace

UploadStore::UploadStore(std::filesystem::path dir) : m_dir(std::move(dir))
{
    std::filesystem::create_directories(m_dir);
}

// "Photo.JPG" gives "jpg" and "a.tar.gz" gives "gz". No dot, nothing after it, or any other
// character gives an empty string, and the file is then stored without an extension.
QString UploadStore::extensionOf(const std::string& clientFileName)
{
    const QString name = QString::fromUtf8(clientFileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString extension = name.mid(dot + 1).toLower();
    return isAllowedExtension(extension) ? extension : QString();
}

QString UploadStore::save(const UploadedFile& file)
{
    // Sixteen random bytes become the 32 hex digits that isStoredName() expects; change the two
    // together.
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    QString name = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex());
    if (const QString extension = extensionOf(file.fileName); !extension.isEmpty())
        name += QLatin1Char('.') + extension;

    const std::filesystem::path path = m_dir / name.toStdString();
    // "x" refuses to replace an existing file, so a name collision can never overwrite another upload.
    std::FILE* out = std::fopen(path.c_str(), "wbx");
    if (!out)
        throw std::runtime_error("Cannot store the uploaded file");
    const bool written = std::fwrite(file.content.data(), 1, file.content.size(), out) == file.content.size();
    // fclose flushes buffered bytes, so a full disk may show only here. It runs first in the
    // condition so that the file is closed even after a short write, and the partial file is then
    // removed.
    if (std::fclose(out) != 0 || !written) {
        std::filesystem::remove(path);
        throw std::runtime_error("Cannot store the uploaded file");
    }
    return publicPrefix + name;
}

void UploadStore::discard(const QString& publicPath)
{
    if (!publicPath.startsWith(publicPrefix))
        return;
    const QString name = publicPath.mid(publicPrefix.size());
    if (!isStoredName(name))
        return;
    // With the error code overload a file that is already gone, or cannot be deleted, does not
    // throw.
    std::error_code ignored;
    std::filesystem::remove(m_dir / name.toStdString(), ignored);
}

std::optional<std::string> UploadStore::read(const QString& name) const
{
    if (!isStoredName(name))
        return std::nullopt;
    std::ifstream in(m_dir / name.toStdString(), std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
