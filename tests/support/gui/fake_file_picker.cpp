/*
 * Each call logs its filter, then runs the test's hook before taking an answer, so the hook can
 * still queue one.
 */
#include "support/gui/fake_file_picker.h"

FakeFilePicker::FakeFilePicker()
{
    FilePicker::setShared(this);
}

FakeFilePicker::~FakeFilePicker()
{
    FilePicker::setShared(nullptr);
}

std::optional<QString> FakeFilePicker::openFile(QWidget*, const QString&, const QString& filter)
{
    filters << filter;
    if (whileOpen)
        whileOpen();
    if (answers.isEmpty())
        return std::nullopt;
    return answers.takeFirst();
}
