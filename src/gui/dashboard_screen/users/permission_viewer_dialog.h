#pragma once

#include "core/models/user.h"
#include "core/models/user_permission.h"
#include "gui/widgets/dimmed_dialog.h"

#include <QList>

#include <qcoro/qcorotask.h>

class QPushButton;

// A user's rights at a glance: "Owner Access" for the owner; otherwise one line per stored row with
// the module in capitals and the chips V, A, E and D, green where granted.
class PermissionViewerDialog : public DimmedDialog
{
    Q_OBJECT

public:
    PermissionViewerDialog(QWidget* parent, const User& user, const QList<UserPermission>& rows);

    QPushButton* closeButton() const { return m_close; }

    // Opens the dialog and waits until it is closed.
    static QCoro::Task<void> present(QWidget* parent, User user, QList<UserPermission> rows);

protected:
    void barrierClicked() override { reject(); }

private:
    QPushButton* m_close;
};
