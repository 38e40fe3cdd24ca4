#pragma once

class SqlDatabase;

// Runs the statements between construction and commit() as one transaction; anything that leaves the scope
// without commit() rolls them back, so a multi-row change is never half done. Hold the database lock first.
class SqlTransaction
{
public:
    explicit SqlTransaction(SqlDatabase& database);
    ~SqlTransaction();

    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    void commit();

private:
    SqlDatabase& m_database;
    bool m_done = false;
};
