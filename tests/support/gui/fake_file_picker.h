#pragma once

#include "gui/platform/file_picker.h"

#include <QList>
#include <QStringList>

#include <functional>

// A file picker the test drives: each call takes the next prepared answer (a path, or none for a
// cancelled dialog; none when nothing is prepared) and records its caption and filter. Installs
// itself as the shared picker for its lifetime.
class FakeFilePicker : public FilePicker
{
public:
    FakeFilePicker();
    ~FakeFilePicker() override;

    std::optional<QString> openFile(QWidget* parent, const QString& caption, const QString& filter) override;

    // The answers of the next calls, in order.
    QList<std::optional<QString>> answers;
    // Runs inside the next calls, while the dialog would be open (its own event loop).
    std::function<void()> whileOpen;
    // The filter of each call so far.
    QStringList filters;
    int calls() const { return int(filters.size()); }
};
