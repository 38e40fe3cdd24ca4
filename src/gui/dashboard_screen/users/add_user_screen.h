#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

class AppContext;
class BusyButton;
class ChoiceMenu;
class ManagementFrame;
class PermissionMatrixWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class UserProvider;

// Registers a new sub-user: name, a username or an e-mail address, the password twice, the role
// and the rights matrix. Only a signed-in owner or admin holding the users add right may stay on
// it; anyone else is told why and sent back after the first frame. A non-owner is offered only the
// role "Staff" and only the boxes of rights it holds itself.
class AddUserScreen : public QWidget
{
    Q_OBJECT

public:
    explicit AddUserScreen(AppContext& context, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* loginField() const { return m_login; }
    QLineEdit* passwordField() const { return m_password; }
    QLineEdit* confirmField() const { return m_confirm; }
    ChoiceMenu* roleMenu() const { return m_role; }
    PermissionMatrixWidget* matrix() const { return m_matrix; }
    BusyButton* registerButton() const { return m_register; }
    QLabel* identifierMessage() const { return m_identifierMessage; }

    QCoro::Task<void> registerUser();

private:
    void checkAccess();
    void refresh();
    void close();

    UserProvider& m_users;
    ManagementFrame* m_frame = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_login = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirm = nullptr;
    ChoiceMenu* m_role = nullptr;
    PermissionMatrixWidget* m_matrix = nullptr;
    BusyButton* m_register = nullptr;
    QLabel* m_identifierMessage = nullptr;
    QLabel* m_adminBadge = nullptr;
};
