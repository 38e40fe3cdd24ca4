/*
 * Hands out one picker for the whole program: the pointer given to setShared(), or a
 * DialogFilePicker when that is null.
 */
#include "gui/platform/file_picker.h"

#include "gui/platform/dialog_file_picker.h"

namespace {

FilePicker* g_installed = nullptr;

} // namespace

QString FilePicker::imageFilter()
{
    return QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp)");
}

FilePicker& FilePicker::shared()
{
    static DialogFilePicker dialog;
    return g_installed ? *g_installed : dialog;
}

void FilePicker::setShared(FilePicker* picker)
{
    g_installed = picker;
}
