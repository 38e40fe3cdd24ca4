#include "sql_transaction.h"

#include "sql_database.h"

SqlTransaction::SqlTransaction(SqlDatabase& database) : m_database(database)
{
    m_database.exec("BEGIN IMMEDIATE");
}

SqlTransaction::~SqlTransaction()
{
    if (m_done)
        return;
    try {
        m_database.exec("ROLLBACK");
    } catch (...) {
        // Nothing more can be done while unwinding; SQLite has already ended the transaction when this fails.
    }
}

void SqlTransaction::commit()
{
    m_database.exec("COMMIT");
    m_done = true;
}
