#pragma once

#include "core/logging.h"
#include "core/pos_error.h"
#include "core/services/local_store.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

// The body shared by the customer and supplier stores, whose tables and records have the same
// shape: the parts of their operations that are more than one call of LocalStore. Each family
// names its operations and wraps failures in its own words.
template <typename Record> class PartyStore : public LocalStore
{
protected:
    using LocalStore::LocalStore;

    // Rewrites the row of the record's local id with every column of the record and isSynced 0.
    // The stored serverId wins; a row without one takes the record's own. Rows changed: 0 when no
    // row has the id. A record without a local id fails.
    QCoro::Task<int> updateRecord(Record record)
    {
        if (!record.id)
            throw std::invalid_argument("the record has no local id");
        auto updating = updateRow(*record.id, record.toMap(), ServerIdRule::StoredElseOwn);
        co_return co_await std::move(updating);
    }

    // Stores records from the server as new synchronised rows in one transaction; a row whose
    // e-mail is already stored replaces that row. A failure writes nothing and is only logged,
    // so the caller goes on with what the table held.
    QCoro::Task<void> insertServerRecords(QList<Record> records, QString doneLine, QString failedLine)
    {
        QList<QVariantMap> serverRows;
        serverRows.reserve(records.size());
        for (const Record& record : records)
            serverRows.append(record.toMap());
        try {
            auto inserting = insertServerRows(serverRows, sql::Conflict::Replace);
            co_await std::move(inserting);
        } catch (const std::exception& error) {
            qCWarning(lcStore).noquote() << failedLine + errorMessage(error);
            co_return;
        }
        qCInfo(lcStore).noquote() << doneLine;
    }
};
