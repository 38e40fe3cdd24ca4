#pragma once

#include <QColor>
#include <QRgb>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

// The parts of the management screens' cards and lists: the white card, small chips, icon tiles,
// list rows, the empty-state line and the thin divider. Sizes are design units at the time they
// are built; a screen that shows them rebuilds its page when the scale changes.

// A white rounded card with a soft shadow. Its "cardTitle" property holds `title`, so a reader
// (or a test) can find it.
QFrame* whiteCard(const QString& title);
// A small rounded bold label in `colour` on the tinted `ground`.
QLabel* chip(const QString& text, double size, QRgb colour, const QColor& ground);
// A record's sync state as a small chip: "Synced" in green, else "Pending" in amber; named "syncBadge".
QLabel* syncChip(bool synced);
// An icon of `iconSize` design units centred in a square (or circle) of `side` units on `ground`.
QLabel* iconTile(const QString& icon, double iconSize, QRgb colour, double side, const QColor& ground,
                 bool round = false);
// One row of a list card: a leading tile, a title ("rowTitle") over a subtitle ("rowSubtitle"), and
// an optional trailing badge ("rowBadge").
QWidget* listRow(QWidget* leading, const QString& title, const QString& subtitle, QWidget* trailing);
// The centred grey line an empty list shows ("emptyText").
QLabel* emptyText(const QString& text, double size);
// A thin pale line across its parent.
QFrame* divider();
