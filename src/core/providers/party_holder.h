#pragma once

#include "core/models/party_record.h"
#include "core/providers/result_guard.h"

#include <QObject>
#include <QString>

#include <optional>

// What the customer and supplier holders share that does not depend on the record type: the
// loading flag, the error text, the search text and the status filter, and the notification.
// The typed lists and operations are in PartyProvider.
class PartyHolder : public QObject
{
    Q_OBJECT

public:
    static QString allStatuses() { return QStringLiteral("All"); }

    bool isLoading() const { return m_isLoading; }
    // The last failed operation's text; cleared when a load, add, update or delete starts.
    const std::optional<QString>& error() const { return m_error; }
    // As typed, not trimmed; kept across loads and visits.
    const QString& searchQuery() const { return m_searchQuery; }
    // "All", "Active" or "Inactive".
    const QString& selectedStatus() const { return m_selectedStatus; }

    // Store the value and rebuild the filtered list (no reload).
    void setSearchQuery(const QString& text);
    void setSelectedStatus(const QString& status);

    // A record's names and e-mail lower-cased once per load, so a keystroke folds only the query.
    struct SearchKeys
    {
        QString firstName;
        QString lastName;
        QString email;
        static SearchKeys of(const PartyRecord& record);
    };

    // Whether `record` (with its `keys`) passes the search text and the status filter: the first
    // name, last name or e-mail contains the text ignoring case, or the phone contains it as typed.
    // `loweredQuery` is the search text lower-cased.
    bool passesFilters(const PartyRecord& record, const SearchKeys& keys, const QString& loweredQuery) const;

Q_SIGNALS:
    void changed();

protected:
    explicit PartyHolder(QObject* parent = nullptr);

    // The holders' diagnostic lines, kept out of the templated coroutines.
    static void logInfo(const QString& line);
    static void logSyncWarning(const QString& line);

    // Rebuilds the filtered list from the loaded one and notifies.
    virtual void refilter() = 0;
    // Another owner took the installation over: forget the records and start afresh.
    virtual void clearRecords() = 0;

    bool m_isLoading = false;
    std::optional<QString> m_error;
    QString m_searchQuery;
    QString m_selectedStatus = allStatuses();
    // Made stale by a tenant reset.
    ResultGuard m_guard{this};

private:
    void resetData();
};
