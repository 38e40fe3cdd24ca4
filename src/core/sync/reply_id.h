#pragma once

#include <QJsonObject>

#include <optional>

// The server id that a create's reply carries in "id". A row counts as created on the server only
// when one came back, so every family step reads it the same way.
class ReplyId
{
public:
    // None when "id" is missing or null; the id when it is a whole number; any other value fails
    // with a PosError, as the server answered something no later update could address.
    static std::optional<qint64> of(const QJsonObject& reply);
    // As `of`, but a reply without an id fails too: "Server returned no id".
    static qint64 required(const QJsonObject& reply);
};
