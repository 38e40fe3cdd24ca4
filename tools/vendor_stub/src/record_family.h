#pragma once

#include "field_converter.h"
#include "stored_record.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A member whose stored type is not plain text.
struct FieldRule
{
    QString name;
    FieldKind kind;
};

// A member that must name a record of the caller's tenant in another family.
struct FieldReference
{
    QString field;
    QString family;
};

// A plain record family: created, listed, read, updated and deleted the same way, differing only in how their
// members are typed and checked. `key` is both the storage key and the path below /api/v1.
struct RecordFamily
{
    QString key;
    QString label; // "Product", for reply messages
    QStringList required;
    std::vector<FieldRule> rules;
    QStringList imageKeys; // members that receive the uploaded picture's path
    QString bulkKey;       // when set, POST <key>/bulk creates many records sent under this member
    QString choiceField;
    QStringList choices;
    std::optional<FieldReference> reference;
    QStringList listKeys;            // members that hold a list; every other member without a rule holds a text
    bool linesAsText = false;        // the order list answers "items" as JSON text and carries "serverId"
    QString uniqueKey;               // when set, a create naming a value the tenant already holds answers that record
    bool answersSuccessOnly = false; // in strict mode a create answers {success, message} without the record

    static const std::vector<RecordFamily>& all();

    // Drops the members only the service sets, types the others and checks the required ones and the choices.
    // Answers the refusal's text, or nothing when `fields` may be stored.
    std::optional<QString> normalise(QJsonObject& fields, bool creating) const;

    // The record as clients read it.
    QJsonObject present(const StoredRecord& record) const;
};
