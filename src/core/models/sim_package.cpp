/*
 * Maps a load package to and from its row. Reading is strict about kinds but has defaults for
 * missing values, so a package needs no particular key to be present, yet a value of the wrong
 * kind stops the read.
 */
#include "core/models/sim_package.h"

#include "core/models/date_text.h"
#include "core/models/row_readers.h"

// A NULL simId carries meaning: the package belongs to no single SIM.
QVariantMap SimPackage::toMap() const
{
    return {
        {QStringLiteral("id"), rows::orNull(id)},
        {QStringLiteral("serverId"), rows::orNull(serverId)},
        {QStringLiteral("name"), name},
        {QStringLiteral("price"), price},
        {QStringLiteral("description"), rows::orNull(description)},
        {QStringLiteral("simId"), rows::orNull(simId)},
        {QStringLiteral("createdOn"), rows::dateValue(createdOn)},
        {QStringLiteral("isSynced"), isSynced},
    };
}

// Unlike Sim::fromMap(), a price of "100" given as text fails here and is not parsed, and a
// createdOn that is present but unreadable fails instead of becoming now.
SimPackage SimPackage::fromMap(const rows::Row& map)
{
    const QString createdOnKey = QStringLiteral("createdOn");
    SimPackage package;
    package.id = rows::optionalInteger(map, QStringLiteral("id"));
    package.serverId = rows::optionalInteger(map, QStringLiteral("serverId"));
    package.name = rows::textOr(map, QStringLiteral("name"));
    package.price = rows::numberOr(map, QStringLiteral("price"));
    package.description = rows::optionalText(map, QStringLiteral("description"));
    package.simId = rows::optionalInteger(map, QStringLiteral("simId"));
    package.createdOn = rows::dateOrNow(map, createdOnKey);
    package.isSynced = int(rows::integerOr(map, QStringLiteral("isSynced"), 0));
    return package;
}
