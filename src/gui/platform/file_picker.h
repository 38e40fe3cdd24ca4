#pragma once

#include <QString>

#include <optional>

class QWidget;

// Asks the user for one file to open. The application uses the system's file dialog; tests install
// a picker that answers without a window.
class FilePicker
{
public:
    virtual ~FilePicker() = default;

    // The path of the file the user chose, or none when the dialog was cancelled. `filter` is a
    // dialog name filter such as "Images (*.png *.jpg)".
    virtual std::optional<QString> openFile(QWidget* parent, const QString& caption, const QString& filter) = 0;

    // The name filter of the image files a picture may be picked from.
    static QString imageFilter();

    // The picker in use: the system dialog, unless a test has installed another.
    static FilePicker& shared();
    // Installs `picker` (not owned); nullptr restores the system dialog.
    static void setShared(FilePicker* picker);
};
