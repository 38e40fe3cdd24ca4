#pragma once

#include "core/models/user.h"
#include "gui/widgets/dimmed_dialog.h"

#include <qcoro/qcorotask.h>

class BusyButton;
class ChoiceMenu;
class PermissionMatrixWidget;
class QLineEdit;
class QPushButton;
class UserProvider;

// Changes a sub-user's name and role and edits its rights. "Save Changes" stays disabled until the
// stored rows are read: saving a matrix that was never filled in would wipe the sub-user's rights.
// A failed read says so and keeps it disabled. Accepted after a successful save.
class EditUserDialog : public DimmedDialog
{
    Q_OBJECT

public:
    EditUserDialog(QWidget* parent, UserProvider& users, User user);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* loginField() const { return m_login; }
    ChoiceMenu* roleMenu() const { return m_role; }
    PermissionMatrixWidget* matrix() const { return m_matrix; }
    BusyButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    bool isLoaded() const { return m_loaded; }

    QCoro::Task<void> saveChanges();

private:
    QCoro::Task<void> loadPermissions();
    void showBusy();

    UserProvider& m_users;
    User m_user;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_login = nullptr;
    ChoiceMenu* m_role = nullptr;
    PermissionMatrixWidget* m_matrix = nullptr;
    BusyButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_loaded = false;
    bool m_saving = false;
};
