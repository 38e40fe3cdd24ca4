#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// The kinds of a SIM's balance movement. Loads are the only movement recorded so far.
enum class TransactionType { debit };
enum class TransactionCategory { load };

// Member names ("debit", "load"), as stored.
QString transactionTypeName(TransactionType type);
QString transactionCategoryName(TransactionCategory category);

// One load sold from a SIM: one row of `service_transactions`. Only ever added; nothing reads it
// back, so it has no serverId, no isSynced (the columns stay NULL and 0) and no fromMap.
struct ServiceTransaction
{
    std::optional<qint64> id;
    qint64 simId = 0;
    TransactionType type = TransactionType::debit;
    TransactionCategory category = TransactionCategory::load;
    double amount = 0; // taken off the SIM's balance
    std::optional<qint64> packageId;
    std::optional<QString> description;
    QDateTime createdOn;

    QVariantMap toMap() const;

    bool operator==(const ServiceTransaction&) const = default;
};
