#include "core/platform/preferences.h"

#include <QSettings>

namespace {

// A fresh QSettings per call: cheap, and it follows the standard locations of the moment, which
// tests point at a directory of their own.
QSettings store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Varnek"),
                     QStringLiteral("varnekpos"));
}

} // namespace

QVariant Preferences::value(const QString& key, const QVariant& fallback)
{
    return store().value(key, fallback);
}

bool Preferences::contains(const QString& key)
{
    return store().contains(key);
}

void Preferences::setValue(const QString& key, const QVariant& value)
{
    QSettings settings = store();
    settings.setValue(key, value);
    settings.sync();
}

void Preferences::remove(const QString& key)
{
    QSettings settings = store();
    settings.remove(key);
    settings.sync();
}

std::optional<qint64> Preferences::integer(const QString& key)
{
    const QVariant stored = value(key);
    bool ok = false;
    const qint64 number = stored.toLongLong(&ok);
    if (!stored.isValid() || !ok)
        return std::nullopt;
    return number;
}

QString Preferences::text(const QString& key)
{
    return value(key).toString();
}

bool Preferences::flag(const QString& key, bool fallback)
{
    const QVariant stored = value(key);
    return stored.isValid() ? stored.toBool() : fallback;
}
