#pragma once

#include <QString>

// The service's clock. Times it stamps are UTC in ISO-8601 with milliseconds and a trailing "Z", so that text
// order is time order and clients read them as UTC.
class IsoTime
{
public:
    static QString now();
    static qint64 nowSeconds();
};
