#pragma once

#include "models/date_text.h"
#include "models/row_readers.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Readers and a writer that the purchase, shift and cash-movement records need beside the shared
// ones in row_readers.h.
namespace rows::extra {

// A date that may be missing but, when present, must be ISO-8601 text: nothing gives now, an
// unparsable text or a value of another kind fails (rows::dateOr would take those as missing).
inline QDateTime dateOrNow(const QVariantMap& map, const QString& key)
{
    return isNothing(map.value(key)) ? dates::now() : date(map, key);
}

// An optional date: nothing stays nothing; anything else must be ISO-8601 text.
inline std::optional<QDateTime> strictOptionalDate(const QVariantMap& map, const QString& key)
{
    if (isNothing(map.value(key)))
        return std::nullopt;
    return date(map, key);
}

// A text column: Qt binds a null QString as SQL NULL, so an unset text is written as "" and never
// trips a NOT NULL column or reads back differently from an empty one.
inline QVariant textValue(const QString& value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

} // namespace rows::extra
