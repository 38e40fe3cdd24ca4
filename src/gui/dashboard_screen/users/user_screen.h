#pragma once

#include "core/models/user.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

template <typename Row> class HeldTableModel;
class AppContext;
class ListScaffold;
class ManagementFrame;
class RowActionDelegate;
class UserProvider;

// The users of the installation, the owner and its sub-users: searched by name or e-mail, filtered
// by role, each with its rights shown on request, and the ways to add, edit and delete sub-users.
// Edit and delete are offered only where the user holder's rules would allow them: never on the
// owner's row or on the signed-in user's own.
class UserScreen : public QWidget
{
    Q_OBJECT

public:
    explicit UserScreen(AppContext& context, QWidget* parent = nullptr);
    ~UserScreen() override;

    ListScaffold* list() const { return m_list; }
    RowActionDelegate* actions() const { return m_actions; }
    const QList<User>& rows() const { return m_rows; }

    // The row actions, as their icons run them.
    QCoro::Task<void> showPermissions(User user);
    QCoro::Task<void> editUser(User user);
    QCoro::Task<void> deleteUser(User user);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStringList actionsOf(int row) const;
    void refresh();
    QCoro::Task<void> open();

    AppContext& m_context;
    UserProvider& m_users;
    ManagementFrame* m_frame = nullptr;
    ListScaffold* m_list = nullptr;
    RowActionDelegate* m_actions = nullptr;
    HeldTableModel<User>* m_model = nullptr;
    QList<User> m_rows;
    bool m_opened = false;
};
