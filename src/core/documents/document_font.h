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
    // The family of report tables: Liberation Sans when the system has it (its letters take the
    // widths of the PDF standard Helvetica), else the embedded family. Ask on the user-interface
    // thread and hand the answer to a worker.
    static QString reportFamily();

    // The document font at `points` (1/72 inch) on `device`, whatever the device's resolution: its
    // size in the painter's units equals `points` when one unit is one point. (Qt's own letter
    // spacing is rounded in device dots and differs between resolutions: spaced text is laid out
    // letter by letter instead, see SpacedText.)
    static QFont font(double points, bool bold, const QPaintDevice& device);
    // The same in `family`.
    static QFont font(const QString& family, double points, bool bold, const QPaintDevice& device);
};
