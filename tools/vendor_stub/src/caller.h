#pragma once

#include <QString>

// The signed-in account behind a request, resolved from its bearer token.
struct Caller
{
    qint64 userId = 0;
    qint64 ownerId = 0; // the tenant whose records the request may see
    QString name;
    QString role;
};
