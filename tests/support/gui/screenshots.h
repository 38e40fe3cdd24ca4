#pragma once

#include <QString>

class QWidget;

// Writes a PNG of `widget` as "<name>.png" into the build's screenshots directory, so a reviewer
// can look at a screen without starting the application. Only when VARNEK_SCREENSHOTS=1; returns
// the file written, or an empty text when nothing was written. Translucent parts are laid on
// the application's light background.
QString saveScreenshot(QWidget* widget, const QString& name);
