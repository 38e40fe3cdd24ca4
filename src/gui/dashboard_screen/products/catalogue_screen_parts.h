#pragma once

#include "gui/widgets/awaited_dialog.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

class AppContext;
class ManagementFrame;
class QHBoxLayout;
class QPushButton;
class QWidget;

// What the catalogue's screens and their dialogs build alike.
namespace catalogueParts {

// Fills `screen` with a management frame: the side menu with `menuLabel` highlighted and the header.
ManagementFrame* frameScreen(QWidget* screen, const QString& objectName, const QString& menuLabel, AppContext& context);

// A dialog's heading: an optional icon, the bold title "titleLabel", and at the right the round
// close button "closeButton" (answered in `close`).
QHBoxLayout* dialogHeading(const QString& title, QPushButton*& close, const QString& icon = {});

// A dialog's footer at the right: an outlined "Cancel" ("cancelButton", answered in `cancel`), then
// `confirm` ("confirmButton" unless it is named already).
QHBoxLayout* dialogButtons(QPushButton*& cancel, QPushButton* confirm);

// Opens `dialog` as an awaited dialog, deleted once answered, and keeps it in `slot` while it is
// open (screens open one at a time and tests find it there).
template <typename Dialog> QCoro::Task<int> openKept(QPointer<Dialog>& slot, Dialog* dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    slot = dialog;
    return AwaitedDialog::open(dialog);
}

} // namespace catalogueParts
