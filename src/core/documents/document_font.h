#pragma once

#include <QFont>
#include <QString>

class QPaintDevice;

// The text font of the printed documents (label sheets, receipts): DejaVu Sans, embedded in the
// application, so a PDF looks the same on every machine whatever fonts the system has.
class DocumentFont
{
public:
    DocumentFont() = delete;

    // Registers the embedded regular and bold faces once; safe to call from any thread.
    static void ensureLoaded();

    static QString family();

    // The document font at `points` (1/72 inch) on `device`, whatever the device's resolution: its
    // size in the painter's units equals `points` when one unit is one point. (Qt's own letter
    // spacing is rounded in device dots and differs between resolutions: spaced text is laid out
    // letter by letter instead, see SpacedText.)
    static QFont font(double points, bool bold, const QPaintDevice& device);
};
