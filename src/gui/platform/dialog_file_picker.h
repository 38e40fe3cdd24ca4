#pragma once

#include "gui/platform/file_picker.h"

// The system's file-open dialog, modal over the given window.
class DialogFilePicker : public FilePicker
{
public:
    std::optional<QString> openFile(QWidget* parent, const QString& caption, const QString& filter) override;
};
