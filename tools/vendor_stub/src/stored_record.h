#pragma once

#include <QJsonObject>
#include <QString>

// One row of a plain record family as stored: the members the client sent (after typing) and the server's stamps.
struct StoredRecord
{
    qint64 id = 0;
    qint64 authorId = 0;
    QJsonObject data;
    QString createdAt;
    QString updatedAt;
};
