#pragma once

#include "core/pos_error.h"
#include "core/providers/party_holder.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

// The body of the customer and supplier holders over one family. `Family` supplies the record
// type and the family's store and synchronisation calls, each a static function:
//
//     using Record = Customer;
//     QCoro::Task<void> init();                  // the store ready
//     QCoro::Task<QList<Record>> readAll();      // every stored record, in list order
//     QCoro::Task<void> fillIfEmpty();           // the one-time server fill of an empty table
//     QCoro::Task<qint64> add(Record);           // stores a new record; its local id
//     QCoro::Task<void> push();                  // sends the unsynchronised records when it can
//     QString loadedLine(), loadFailed(), addFailed(), pushFailed(); // diagnostic and error texts
//
// The work runs in static functions that touch no member; the holder applies each result once,
// while it is current.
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
            rebuildFiltered();
        }
        m_isLoading = false;
        Q_EMIT changed();
    }

    // Stores a new record, pushes it when the device can synchronise (a failed push only logs),
    // reloads, and answers the new local id. None, with error() set, when the store fails.
    QCoro::Task<std::optional<qint64>> add(Record record)
    {
        const ResultGuard::Ticket ticket = m_guard.ticket();
        m_error.reset();
        Q_EMIT changed();
        auto storing = storeAndPush(std::move(record));
        const AddOutcome outcome = co_await std::move(storing);
        if (!ticket.isCurrent())
            co_return outcome.id;
        if (!outcome.id) {
            m_error = outcome.error;
            Q_EMIT changed();
            co_return std::nullopt;
        }
        auto reloading = load();
        co_await std::move(reloading);
        co_return outcome.id;
    }

protected:
    using PartyHolder::PartyHolder;

    void refilter() override
    {
        rebuildFiltered();
        Q_EMIT changed();
    }

    void clearRecords() override
    {
        m_records.clear();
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

    static QCoro::Task<AddOutcome> storeAndPush(Record record)
    {
        qint64 id = 0;
        try {
            auto storing = Family::add(std::move(record));
            id = co_await std::move(storing);
        } catch (const std::exception& error) {
            co_return AddOutcome{std::nullopt, Family::addFailed() + PosError::textOf(error)};
        }
        // After the save, never instead of it: a failed push leaves the row for a later one.
        try {
            auto pushing = Family::push();
            co_await std::move(pushing);
        } catch (const std::exception& error) {
            logSyncWarning(Family::pushFailed() + PosError::textOf(error));
        }
        co_return AddOutcome{id, std::nullopt};
    }

    void rebuildFiltered()
    {
        QList<Record> filtered;
        for (const Record& record : std::as_const(m_records)) {
            if (passesFilters(record))
                filtered.append(record);
        }
        m_filtered = std::move(filtered);
    }

    QList<Record> m_records;
    QList<Record> m_filtered;
};
