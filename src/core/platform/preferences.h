#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The application's small key-value preferences, under the keys of preference_keys.h. Stored with
// QSettings in the user's configuration directory; never a place for a secret.
class Preferences
{
public:
    static QVariant value(const QString& key, const QVariant& fallback = {});
    static bool contains(const QString& key);
    static void setValue(const QString& key, const QVariant& value);
    static void remove(const QString& key);

    static std::optional<qint64> integer(const QString& key);
    static QString text(const QString& key);
    static bool flag(const QString& key, bool fallback = false);
};
