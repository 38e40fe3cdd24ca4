#pragma once

#include "core/models/party_record.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QVariant>
#include <QVariantMap>

// Reading the record lists of the vendor's service. A reply converts as a whole or not at all: one
// element that does not convert fails the call with the conversion error (rows::ReadError).
namespace serverList {

// `element` as a map for the row readers; fails when it is not a JSON object.
QVariantMap object(const QJsonValue& element, const char* what);

// A list item as a row in step with the server: its "id" becomes the server id, with no local id
// (the store gives one), marked synchronised; fails as `object` does.
QVariantMap syncedRow(const QJsonValue& element, const char* what);

// The server's active flag: the number 1 or the text "1" (a boolean true is not active).
bool isActive(const QVariant& status);

// Every element of `list` converted by `convert`, in the reply's order.
template <typename Record, typename Convert> QList<Record> read(const QJsonArray& list, Convert convert)
{
    QList<Record> records;
    records.reserve(list.size());
    for (const QJsonValue& element : list)
        records.append(convert(element));
    return records;
}

// A customer or supplier of the server's list: "id" as the server id, no local id; the texts
// empty when missing or null; "email" text or null, unchanged; active by `isActive`; the picture
// path from "image", empty when missing; "createdOn" required; marked synchronised.
void readParty(const QJsonValue& element, PartyRecord& record, const char* what);

} // namespace serverList
