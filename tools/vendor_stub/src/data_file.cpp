/*
 * Opens the SQLite data file and prepares all that depends on it: file rights, tables, signing
 * secret and uploads folder. The order matters. makePrivate runs inside the initialiser of
 * m_database, so the rights are narrowed before the database object receives the path, and
 * applySchema precedes loadOrCreateSecret because the secret lives in the meta table. A file that
 * cannot be opened or narrowed, an unknown schema version or a damaged secret throws, so no
 * DataFile comes into being.
 */
#include "data_file.h"

#include "sql_error.h"
#include "sql_transaction.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace {

constexpr int schemaVersion = 1;
// JwtCodec accepts a key of exactly 32 bytes and throws for any other length.
constexpr std::size_t secretBytes = 32;

// The statements run in this order, and only on a file whose version is 0, so editing one does not
// alter existing files. NOCASE with UNIQUE makes "Ann" and "ann" collide, while several rows may
// hold a null username or email.
const char* const schemaStatements[] = {
    "CREATE TABLE meta ("
    " key TEXT PRIMARY KEY,"
    " value BLOB NOT NULL)",

    "CREATE TABLE users ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " parent_id INTEGER REFERENCES users(id),"
    " name TEXT NOT NULL,"
    " username TEXT COLLATE NOCASE UNIQUE,"
    " email TEXT COLLATE NOCASE UNIQUE,"
    " password_hash TEXT NOT NULL,"
    " role TEXT NOT NULL,"
    " created_at TEXT NOT NULL)",

    "CREATE TABLE permissions ("
    " user_id INTEGER NOT NULL REFERENCES users(id),"
    " module TEXT NOT NULL,"
    " position INTEGER NOT NULL,"
    " can_view INTEGER NOT NULL,"
    " can_add INTEGER NOT NULL,"
    " can_edit INTEGER NOT NULL,"
    " can_delete INTEGER NOT NULL,"
    " PRIMARY KEY (user_id, module))",

    // Every plain record family shares this table; `data` holds the record's members as JSON.
    "CREATE TABLE records ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " owner_id INTEGER NOT NULL REFERENCES users(id),"
    " family TEXT NOT NULL,"
    " author_id INTEGER NOT NULL REFERENCES users(id),"
    " data TEXT NOT NULL,"
    " created_at TEXT NOT NULL,"
    " updated_at TEXT NOT NULL)",

    "CREATE INDEX records_by_owner ON records (owner_id, family, id)",

    "CREATE TABLE settings ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " owner_id INTEGER NOT NULL UNIQUE REFERENCES users(id),"
    " data TEXT NOT NULL,"
    " updated_at TEXT NOT NULL)",

    "CREATE TABLE shifts ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " owner_id INTEGER NOT NULL REFERENCES users(id),"
    " user_id INTEGER NOT NULL REFERENCES users(id),"
    " cash_in_hand REAL NOT NULL,"
    " closing_cash REAL,"
    " cash_sales REAL,"
    " total_sales REAL NOT NULL DEFAULT 0,"
    " total_orders INTEGER NOT NULL DEFAULT 0,"
    " status TEXT NOT NULL,"
    " start_time TEXT NOT NULL,"
    " end_time TEXT,"
    " created_at TEXT NOT NULL)",

    "CREATE INDEX shifts_by_user ON shifts (owner_id, user_id, status)",
};

} // namespace

DataFile::DataFile(const std::filesystem::path& file) : m_database(makePrivate(file)), m_uploadsDir(uploadsDirFor(file))
{
    // libsodium must be initialised before random bytes are drawn for the secret. A result of 1
    // means it was already initialised, so only negative values are errors.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    applySchema();
    m_tokenSecret = loadOrCreateSecret();
    std::filesystem::create_directories(m_uploadsDir);
    // create_directories leaves an existing folder's rights as they are, so they are set to
    // owner-only at each start.
    std::filesystem::permissions(m_uploadsDir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
}

const std::filesystem::path& DataFile::makePrivate(const std::filesystem::path& file)
{
    // The mode given here applies only when the call creates the file, which is why fchmod
    // follows. Without O_TRUNC, existing content is kept.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("Cannot open the data file " + file.string());
    // fchmod works on the open descriptor, so it narrows the very file that was opened. The result
    // is kept in a variable so that the descriptor is closed before a throw.
    const bool narrowed = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!narrowed)
        throw std::runtime_error("Cannot make the data file private: " + file.string());
    // SQLite gives a new journal the rights of the database file; one left by an earlier run is narrowed here.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string side = file.string() + suffix;
        if (::access(side.c_str(), F_OK) == 0)
            ::chmod(side.c_str(), 0600);
    }
    return file;
}

std::filesystem::path DataFile::uploadsDirFor(const std::filesystem::path& file)
{
    // For "/srv/shop.db" this gives "/srv/shop_uploads".
    return file.parent_path() / (file.stem().string() + "_uploads");
}

void DataFile::applySchema()
{
    auto guard = m_database.lock();
    auto query = m_database.prepare("PRAGMA user_version");
    query.step();
    // SQLite reports 0 for a database that never had a version set, so 0 stands for a file without
    // tables.
    const qint64 version = query.intAt(0);
    if (version == schemaVersion)
        return;
    if (version != 0)
        throw SqlError("The data file has schema version " + std::to_string(version) + "; this build reads version " +
                       std::to_string(schemaVersion));

    // Tables and version number are committed together. If a statement throws, the file keeps
    // version 0 and the next start can create the schema from the beginning.
    SqlTransaction transaction(m_database);
    for (const char* statement : schemaStatements)
        m_database.exec(statement);
    // The version is part of the statement text because PRAGMA takes no bound values; it is our constant.
    m_database.exec("PRAGMA user_version = 1");
    transaction.commit();
}

QByteArray DataFile::loadOrCreateSecret()
{
    auto guard = m_database.lock();
    auto select = m_database.prepare("SELECT value FROM meta WHERE key = ?");
    select.bindText(1, QStringLiteral("token_secret"));
    // A stored secret is reused, so tokens signed before a restart still verify. One of the wrong
    // length throws instead of being replaced, since a new key would invalidate the tokens already
    // issued.
    if (select.step()) {
        QByteArray stored = select.blobAt(0);
        if (stored.size() == qsizetype(secretBytes))
            return stored;
        throw SqlError("The data file holds a damaged token secret");
    }

    // Each data file gets its own random key, so tokens of one file are worthless against another.
    QByteArray secret(qsizetype(secretBytes), Qt::Uninitialized);
    randombytes_buf(secret.data(), secretBytes);
    auto insert = m_database.prepare("INSERT INTO meta (key, value) VALUES (?, ?)");
    insert.bindText(1, QStringLiteral("token_secret")).bindBlob(2, secret).run();
    return secret;
}
