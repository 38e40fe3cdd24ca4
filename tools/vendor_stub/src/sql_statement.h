#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement. Values always travel as bound parameters (indices start at 1); the SQL text is a
// constant of the caller.
class SqlStatement
{
public:
    SqlStatement(sqlite3* db, const char* sql);
    ~SqlStatement();

    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;
    SqlStatement(SqlStatement&& other) noexcept;
    SqlStatement& operator=(SqlStatement&&) = delete;

    SqlStatement& bindInt(int index, qint64 value);
    SqlStatement& bindReal(int index, double value);
    SqlStatement& bindText(int index, const QString& value);
    SqlStatement& bindBlob(int index, const QByteArray& value);
    SqlStatement& bindNull(int index);

    // Advances to the next row; false once the statement is done.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    bool isNullAt(int column) const;
    qint64 intAt(int column) const;
    double realAt(int column) const;
    QString textAt(int column) const;
    QByteArray blobAt(int column) const;

private:
    void check(int resultCode) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};
