#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The numbered steps that build "varnekpos.db", keyed by the file's user version: step N brings a
// file from version N - 1 to N. Every open runs the steps the file lacks, in order, each in one
// transaction together with its new version, so a failed step leaves the file at the version before
// it. A new file goes through the same steps from version 0. Adding a version is one more entry in
// `steps()`.
namespace migrations {

struct Step
{
    int version;
    void (*apply)(QSqlDatabase& db);
};

const QList<Step>& steps();
// The version this application writes: the last step's.
int latestVersion();

// The text of the refusal to open a file that a later application has written.
QString newerFileText();

// The file's user version; reads nothing else and writes nothing. Throws sql::SqlError with
// `newerFileText()` for a version above the latest, and for a negative one, which no application
// of ours writes.
int storedVersion(QSqlDatabase& db);
// Runs every step above `fromVersion`, in order, each in its own transaction.
void upgrade(QSqlDatabase& db, int fromVersion);

} // namespace migrations
