/*
 * Holds the search text and status filter that decide which records are listed, and drops the held
 * state when the session's tenant data is reset. Each setter stores its value, then calls the
 * subclass's `refilter`, which tests records with `passesFilters`.
 */
#include "core/providers/party_holder.h"

#include "core/logging.h"
#include "core/session_events.h"

PartyHolder::PartyHolder(QObject* parent) : QObject(parent)
{
    connect(&SessionEvents::instance(), &SessionEvents::tenantDataReset, this, &PartyHolder::resetData);
}

void PartyHolder::setSearchQuery(const QString& text)
{
    m_searchQuery = text;
    refilter();
}

void PartyHolder::setSelectedStatus(const QString& status)
{
    m_selectedStatus = status;
    refilter();
}

PartyHolder::SearchKeys PartyHolder::SearchKeys::of(const PartyRecord& record)
{
    return {record.firstName.toLower(), record.lastName.toLower(), record.email.value_or(QString()).toLower()};
}

bool PartyHolder::passesFilters(const PartyRecord& record, const SearchKeys& keys, const QString& loweredQuery) const
{
    // Stays false for a status other than the three known ones, which therefore lists nothing.
    bool statusPasses = false;
    if (m_selectedStatus == allStatuses())
        statusPasses = true;
    else if (m_selectedStatus == QLatin1String("Active"))
        statusPasses = record.status;
    else if (m_selectedStatus == QLatin1String("Inactive"))
        statusPasses = !record.status;
    if (!statusPasses)
        return false;
    if (m_searchQuery.isEmpty())
        return true;
    return keys.firstName.contains(loweredQuery) || keys.lastName.contains(loweredQuery) ||
           keys.email.contains(loweredQuery) || record.phone.contains(m_searchQuery);
}

void PartyHolder::resetData()
{
    // A load still awaiting its read now finds its ticket stale and cannot bring the old records
    // back. It also returns without lowering the loading flag, so that is done here.
    m_guard.invalidate();
    m_isLoading = false;
    m_error.reset();
    m_searchQuery.clear();
    m_selectedStatus = allStatuses();
    clearRecords();
}

void PartyHolder::logInfo(const QString& line)
{
    qCInfo(lcStore).noquote() << line;
}

void PartyHolder::logSyncWarning(const QString& line)
{
    qCWarning(lcSync).noquote() << line;
}
