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

bool PartyHolder::passesFilters(const PartyRecord& record) const
{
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
    const QString lowered = m_searchQuery.toLower();
    return record.firstName.toLower().contains(lowered) || record.lastName.toLower().contains(lowered) ||
           record.email.value_or(QString()).toLower().contains(lowered) || record.phone.contains(m_searchQuery);
}

void PartyHolder::resetData()
{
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
