/*
 * Turns a load sold from a SIM into a column map for storage. The enums are stored by name through
 * the two switch functions, so renaming a returned text changes what new rows hold.
 */
#include "core/models/service_transaction.h"

#include "core/models/row_readers.h"

QString transactionTypeName(TransactionType type)
{
    switch (type) {
    case TransactionType::debit:
        return QStringLiteral("debit");
    }
    return {};
}

QString transactionCategoryName(TransactionCategory category)
{
    switch (category) {
    case TransactionCategory::load:
        return QStringLiteral("load");
    }
    return {};
}

// An unset id, packageId or description becomes NULL instead of 0 or an empty text.
QVariantMap ServiceTransaction::toMap() const
{
    return {
        {QStringLiteral("id"), rows::orNull(id)},
        {QStringLiteral("simId"), simId},
        {QStringLiteral("type"), transactionTypeName(type)},
        {QStringLiteral("category"), transactionCategoryName(category)},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("packageId"), rows::orNull(packageId)},
        {QStringLiteral("description"), rows::orNull(description)},
        {QStringLiteral("createdOn"), rows::dateValue(createdOn)},
    };
}
