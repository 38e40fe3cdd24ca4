#pragma once

#include "core/pos_error.h"
#include "core/providers/holder_steps.h"
#include "core/providers/party_holder.h"
#include "core/providers/sync_run.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

// The body of the customer and supplier holders over one family. `Family` supplies the record
// type, the family's store and synchronisation calls, each a static function, and its texts:
//
//     using Record = Customer;
//     QCoro::Task<void> init();                           // the store ready
//     QCoro::Task<QList<Record>> readAll();               // every stored record, in list order
//     QCoro::Task<std::optional<Record>> readOne(qint64); // one stored record by local id
//     QCoro::Task<void> fillIfEmpty();                    // the one-time server fill of an empty table
//     QCoro::Task<qint64> add(Record);                    // stores a new record; its local id
//     QCoro::Task<int> update(Record);                    // rewrites the record's row; rows changed
//     QCoro::Task<void> deleteRecord(qint64);             // local row, then the server now or queued
//     QCoro::Task<bool> emailExists(QString);
//     QCoro::Task<void> push();                           // sends the unsynchronised records when it can
//     QCoro::Task<qint64> unsyncedCount();
//     QString family(), module();                         // the push guard's family, the rights module
//     bool keepsStoredFields, refusesKnownEmail;          // how an edit and an add differ by family
//     texts: loadedLine, loadFailed, addFailed, updateFailed, deleteFailed, notFound, pushFailed,
//            updatePushFailed, emailTaken, addRefusal, editRefusal, deleteRefusal
//
// The work runs in static functions that touch no member; the holder applies each result once,
// while it is current. Rights are asked of the user holder when an operation starts; a refusal
// stores nothing.
template <typename Family> class PartyProvider : public PartyHolder
{
public:
    using Record = typename Family::Record;

    const QList<Record>& records() const { return m_records; }
    const QList<Record>& filteredRecords() const { return m_filtered; }

    QCoro::Task<void> init() { return Family::init(); }

    // Reloads the records (filling an empty table from the server once, when it can synchronise)
    // and refilters. Never fails: a failure is left in error() and the lists keep what they held.
    QCoro::Task<void> load()
    {
        const ResultGuard::Ticket ticket = m_guard.ticket();
        m_isLoading = true;
        m_error.reset();
        Q_EMIT changed();
        auto reading = readRecords();
        const LoadOutcome outcome = co_await std::move(reading);
        if (!ticket.isCurrent())
            co_return;
        if (outcome.error) {
            m_error = outcome.error;
        } else {
            m_records = outcome.records;
            m_keys.clear();
            m_keys.reserve(m_records.size());
            for (const Record& record : std::as_const(m_records))
                m_keys.append(SearchKeys::of(record));
            rebuildFiltered();
        }
        m_isLoading = false;
        Q_EMIT changed();
    }

    // Stores a new record, pushes it when the device can synchronise (a failed push only logs),
    // reloads, and answers the new local id. None, with error() set, when the user may not add,
    // the e-mail is refused or the store fails.
    QCoro::Task<std::optional<qint64>> add(Record record)
    {
        if (!holderSteps::begin(*this, m_error, m_users, Family::module(), QStringLiteral("add"), Family::addRefusal()))
            co_return std::nullopt;
        const ResultGuard::Ticket ticket = m_guard.ticket();
        auto storing = storeAndPush(std::move(record));
        const AddOutcome outcome = co_await std::move(storing);
        if (!ticket.isCurrent())
            co_return outcome.id;
        if (!outcome.id) {
            fail(outcome.error);
            co_return std::nullopt;
        }
        auto reloading = load();
        co_await std::move(reloading);
        co_return outcome.id;
    }

    // Stores an edited record (by its local id), pushes when it can, reloads. False with error() set
    // when the user may not edit, the record is not stored or the store fails.
    QCoro::Task<bool> update(Record record)
    {
        if (!holderSteps::begin(*this, m_error, m_users, Family::module(), QStringLiteral("edit"),
                                Family::editRefusal()))
            co_return false;
        auto finishing = finishWrite(saveAndPush(std::move(record)));
        co_return co_await std::move(finishing);
    }

    // Deletes the local row and the server's copy now or through the queue, then reloads. False
    // with error() set when the user may not delete or the local work fails.
    QCoro::Task<bool> remove(qint64 id)
    {
        if (!holderSteps::begin(*this, m_error, m_users, Family::module(), QStringLiteral("delete"),
                                Family::deleteRefusal()))
            co_return false;
        auto finishing = finishWrite(deleteOne(id));
        co_return co_await std::move(finishing);
    }

    // Whether a stored record has exactly this e-mail.
    QCoro::Task<bool> emailExists(QString email) { return Family::emailExists(std::move(email)); }

    // The family's push, as the pass runs it, and what it left unsent.
    QCoro::Task<SyncOutcome> sync() { return syncRun::run(Family::family(), &Family::push, &Family::unsyncedCount); }

protected:
    PartyProvider(UserProvider& users, QObject* parent) : PartyHolder(parent), m_users(users) {}

    void refilter() override
    {
        rebuildFiltered();
        Q_EMIT changed();
    }

    void clearRecords() override
    {
        m_records.clear();
        m_keys.clear();
        m_filtered.clear();
        Q_EMIT changed();
    }

private:
    struct LoadOutcome
    {
        QList<Record> records;
        std::optional<QString> error;
    };
    struct AddOutcome
    {
        std::optional<qint64> id;
        std::optional<QString> error;
    };

    // Applies the end of a started edit or delete while the holder is current: its failure text
    // into error(), or a reload. The answer is whether the work succeeded.
    QCoro::Task<bool> finishWrite(QCoro::Task<std::optional<QString>> work)
    {
        const ResultGuard::Ticket ticket = m_guard.ticket();
        const std::optional<QString> failure = co_await std::move(work);
        if (!ticket.isCurrent())
            co_return !failure;
        if (failure) {
            fail(failure);
            co_return false;
        }
        auto reloading = load();
        co_await std::move(reloading);
        co_return true;
    }

    void fail(const std::optional<QString>& text)
    {
        m_error = text;
        Q_EMIT changed();
    }

    static QCoro::Task<LoadOutcome> readRecords()
    {
        try {
            auto reading = Family::readAll();
            QList<Record> stored = co_await std::move(reading);
            if (!stored.isEmpty()) {
                logInfo(Family::loadedLine());
                co_return LoadOutcome{std::move(stored), std::nullopt};
            }
            // The fill logs its own failure and leaves the table as it was.
            auto filling = Family::fillIfEmpty();
            co_await std::move(filling);
            // Awaited into a local first: g++ 12 destroys the temporaries of a co_await inside a
            // braced co_return twice.
            auto rereading = Family::readAll();
            QList<Record> filled = co_await std::move(rereading);
            co_return LoadOutcome{std::move(filled), std::nullopt};
        } catch (const std::exception& error) {
            co_return LoadOutcome{{}, Family::loadFailed() + PosError::textOf(error)};
        }
    }

    // After a save, never instead of it: a failed push leaves the row for a later one.
    static QCoro::Task<void> pushLogged(QString failureLine)
    {
        try {
            auto pushing = Family::push();
            co_await std::move(pushing);
        } catch (const std::exception& error) {
            logSyncWarning(failureLine + PosError::textOf(error));
        }
    }

    static QCoro::Task<AddOutcome> storeAndPush(Record record)
    {
        qint64 id = 0;
        try {
            if constexpr (Family::refusesKnownEmail) {
                const QString email = record.email.value_or(QString());
                if (!email.isEmpty()) {
                    auto checking = Family::emailExists(email);
                    if (co_await std::move(checking))
                        co_return AddOutcome{std::nullopt, Family::emailTaken()};
                }
            }
            record.id.reset();
            record.serverId.reset();
            record.isSynced = 0;
            auto storing = Family::add(std::move(record));
            id = co_await std::move(storing);
        } catch (const std::exception& error) {
            co_return AddOutcome{std::nullopt, Family::addFailed() + PosError::textOf(error)};
        }
        auto pushing = pushLogged(Family::pushFailed());
        co_await std::move(pushing);
        co_return AddOutcome{id, std::nullopt};
    }

    static QCoro::Task<std::optional<QString>> saveAndPush(Record record)
    {
        try {
            if (!record.id)
                throw PosError(QStringLiteral("the record has no local id"));
            auto reading = Family::readOne(*record.id);
            const std::optional<Record> stored = co_await std::move(reading);
            if (!stored)
                co_return Family::notFound();
            // The server id and, where the family keeps them, the creation time belong to the row.
            record.serverId = stored->serverId;
            if constexpr (Family::keepsStoredFields)
                record.createdOn = stored->createdOn;
            record.isSynced = 0;
            auto saving = Family::update(std::move(record));
            co_await std::move(saving);
        } catch (const std::exception& error) {
            co_return Family::updateFailed() + PosError::textOf(error);
        }
        auto pushing = pushLogged(Family::updatePushFailed());
        co_await std::move(pushing);
        co_return std::nullopt;
    }

    static QCoro::Task<std::optional<QString>> deleteOne(qint64 id)
    {
        try {
            auto deleting = Family::deleteRecord(id);
            co_await std::move(deleting);
        } catch (const std::exception& error) {
            co_return Family::deleteFailed() + PosError::textOf(error);
        }
        co_return std::nullopt;
    }

    void rebuildFiltered()
    {
        const QString query = m_searchQuery.toLower();
        QList<Record> filtered;
        for (qsizetype i = 0; i < m_records.size(); ++i) {
            if (passesFilters(m_records.at(i), m_keys.at(i), query))
                filtered.append(m_records.at(i));
        }
        m_filtered = std::move(filtered);
    }

    UserProvider& m_users;
    QList<Record> m_records;
    QList<SearchKeys> m_keys;
    QList<Record> m_filtered;
};
