#pragma once

#include "core/models/settings.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// The settings row's trip to the server, shared by the synchronisation pass and the settings state
// holder's saves. The row is marked synchronised only when the server accepted every section that
// was sent and the row still holds what was sent, so a section saved while a push runs is never
// marked as sent. Only one settings push runs at a time; one that finds another running skips, and
// the row stays unsynchronised for a later push.
class SettingsSync
{
public:
    enum class Section {
        business,
        receipt,
        tax,
        security,
    };

    // The four sections in the order they travel.
    static QList<Section> allSections();

    // The settings step of the synchronisation pass: when online with a token, sends the four
    // sections of the first unsynchronised row. A request that fails is logged and leaves the row
    // unsynchronised; a failure to read the row reaches the caller.
    static QCoro::Task<void> push();

    // Sends `sections` of the first unsynchronised row with `token` (the caller has checked that it
    // may synchronise). True when the row is now marked synchronised; false when there was no such
    // row, another settings push was running, the server refused a section or the row changed
    // meanwhile. A failing request or database call reaches the caller, and later sections are not
    // sent.
    static QCoro::Task<bool> pushRow(QList<Section> sections, QString token);

private:
    // The unsynchronised row, if any, with every section.
    static QCoro::Task<void> sendUnsynced(QString token);
    // The section requests for `row`, one after another, then the mark; no guard.
    static QCoro::Task<bool> sendAndMark(Settings row, QList<Section> sections, QString token);
    static QCoro::Task<bool> send(Section section, Settings row, QString token);
};
