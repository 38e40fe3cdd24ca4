#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Dates travel as ISO-8601 text: "2026-03-01T14:05:09.120" for local time, with a trailing "Z"
// for UTC. Text order equals time order among local times made on this machine.
namespace dates {

// Milliseconds always; local time has no zone designator, UTC ends in "Z". A time with another
// offset is written in UTC. QDateTime keeps milliseconds, so no microsecond digits are written.
QString toIso(const QDateTime& value);

// Parses "YYYY-MM-DD", or that followed by "T" or a space, "HH:MM", optional ":SS" and fraction,
// and an optional "Z" or "+HH:MM"/"+HHMM" offset. A text with a zone gives a UTC time, one
// without gives local time. Digits of the fraction past milliseconds are dropped.
std::optional<QDateTime> parseIso(const QString& text);

// Now, in local time, to the millisecond.
QDateTime now();

} // namespace dates
