#include "core/models/category.h"

#include "core/models/row_readers.h"

QVariantMap Category::toMap() const
{
    return {
        {QStringLiteral("id"), rows::orNull(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("serverId"), rows::orNull(serverId)},
        {QStringLiteral("status"), rows::flagValue(status)},
        {QStringLiteral("createdOn"), rows::dateValue(createdOn)},
        {QStringLiteral("isSynced"), isSynced},
    };
}

Category Category::fromMap(const rows::Row& map)
{
    Category category;
    category.id = rows::optionalInteger(map, QStringLiteral("id"));
    category.serverId = rows::optionalInteger(map, QStringLiteral("serverId"));
    category.name = rows::text(map, QStringLiteral("name"));
    category.status = rows::flag(map, QStringLiteral("status"));
    category.createdOn = rows::date(map, QStringLiteral("createdOn"));
    category.isSynced = int(rows::integerOr(map, QStringLiteral("isSynced"), 0));
    return category;
}
