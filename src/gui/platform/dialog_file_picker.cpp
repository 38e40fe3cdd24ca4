/*
 * Opens Qt's file dialog and turns the empty path it returns on cancel into an empty optional.
 */
#include "gui/platform/dialog_file_picker.h"

#include <QFileDialog>

std::optional<QString> DialogFilePicker::openFile(QWidget* parent, const QString& caption, const QString& filter)
{
    const QString path = QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}
