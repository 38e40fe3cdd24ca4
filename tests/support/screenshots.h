#pragma once

class QString;
class QWidget;

// Writes a PNG of `widget` as "<name>.png" to the build tree's "screenshots" folder when the
// environment holds VARNEK_SCREENSHOTS=1; does nothing otherwise. The widget is drawn at its
// current size, so lay it out (show and resize it) first.
void saveScreenshot(QWidget* widget, const QString& name);
