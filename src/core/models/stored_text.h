#pragma once

#include <QString>
#include <QVariant>

// Qt's SQLite driver binds a null QString as SQL NULL. A text field that reads "" for nothing
// holds a null QString, so it is written as '' to keep NOT NULL text columns satisfied.
inline QVariant storedText(const QString& text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}
