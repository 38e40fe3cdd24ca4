/*
 * Maps a SIM to and from its row, reading far more leniently than most fields of the other
 * records: apart from the two ids, a value of an unexpected kind is converted or replaced by a
 * default. The price of that tolerance is that bad amounts turn into 0 without an error.
 */
#include "core/models/sim.h"

#include "core/models/date_text.h"
#include "core/models/row_readers.h"

namespace {

// Any value as its text (a SIM's name or number may arrive as a number from the server);
// nothing stays nothing.
std::optional<QString> anyText(const rows::Row& map, const QString& key)
{
    const QVariant value = map.value(key);
    if (rows::isNothing(value))
        return std::nullopt;
    // A number such as 42 becomes the text "42", where optionalText() would refuse it.
    return value.toString();
}

} // namespace

QVariantMap Sim::toMap() const
{
    // margin is written as held; it is not recomputed from salePrice and loadAmount here.
    return {
        {QStringLiteral("id"), rows::orNull(id)},
        {QStringLiteral("serverId"), rows::orNull(serverId)},
        {QStringLiteral("name"), name},
        {QStringLiteral("number"), rows::orNull(number)},
        {QStringLiteral("balance"), balance},
        {QStringLiteral("loadAmount"), loadAmount},
        {QStringLiteral("salePrice"), salePrice},
        {QStringLiteral("margin"), margin},
        {QStringLiteral("createdOn"), rows::dateValue(createdOn)},
        {QStringLiteral("isSynced"), isSynced},
    };
}

Sim Sim::fromMap(const rows::Row& map)
{
    Sim sim;
    sim.id = rows::optionalInteger(map, QStringLiteral("id"));
    sim.serverId = rows::optionalInteger(map, QStringLiteral("serverId"));
    sim.name = anyText(map, QStringLiteral("name")).value_or(QString());
    sim.number = anyText(map, QStringLiteral("number"));
    // The text "12.50" gives 12.5, while a missing value or "abc" gives 0.
    sim.balance = rows::lenientReal(map, QStringLiteral("balance"));
    sim.loadAmount = rows::lenientReal(map, QStringLiteral("loadAmount"));
    sim.salePrice = rows::lenientReal(map, QStringLiteral("salePrice"));
    sim.margin = rows::lenientReal(map, QStringLiteral("margin"));
    // An unreadable date also becomes the current time, so reading such a row twice gives two
    // different values.
    sim.createdOn = rows::dateOr(map, QStringLiteral("createdOn"), dates::now());
    sim.isSynced = int(rows::lenientInteger(map, QStringLiteral("isSynced")));
    return sim;
}
