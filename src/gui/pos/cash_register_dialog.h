#pragma once

#include "gui/widgets/dimmed_dialog.h"

#include <qcoro/qcorotask.h>

class BusyButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class ShiftProvider;
class UserProvider;

// Where the signed-in user starts a shift with the opening cash and, while it runs, sees its
// figures, counts the drawer (the variance shows as the count is typed) and closes it. Every
// operation goes to the shift holder; the dialog follows the shift and user holders.
class CashRegisterDialog : public DimmedDialog
{
    Q_OBJECT

public:
    CashRegisterDialog(QWidget* parent, ShiftProvider& shifts, UserProvider& users);

    // Opens the dialog and waits until it closes; the dialog is deleted after.
    static QCoro::Task<void> show(QWidget* parent, ShiftProvider& shifts, UserProvider& users);

    // "Owner", "Admin", "Staff", or "-" for any other role or nobody.
    static QString roleText(const QString& role);

    bool showsActiveView() const;
    QLineEdit* openingCashField() const { return m_openingCash; }
    QLineEdit* countedCashField() const { return m_countedCash; }
    BusyButton* startButton() const { return m_start; }
    QPushButton* closeShiftButton() const { return m_closeShift; }
    QPushButton* refreshButton() const { return m_refresh; }
    QToolButton* closeButton() const { return m_close; }
    QWidget* varianceRow() const { return m_varianceRow; }
    QLabel* varianceLabel() const { return m_varianceLabel; }
    QLabel* varianceAmount() const { return m_varianceAmount; }

protected:
    void barrierClicked() override { reject(); }

private:
    QWidget* buildStartView();
    QWidget* buildActiveView();
    void refresh();
    void updateVariance();
    void fitView();
    QCoro::Task<void> startShift();
    QCoro::Task<void> closeShift();

    ShiftProvider& m_shifts;
    UserProvider& m_users;
    bool m_isStarting = false;

    QToolButton* m_close = nullptr;
    QLabel* m_userValue = nullptr;
    QLabel* m_roleValue = nullptr;
    QStackedWidget* m_views = nullptr;
    QWidget* m_startView = nullptr;
    QWidget* m_activeView = nullptr;
    QLineEdit* m_openingCash = nullptr;
    BusyButton* m_start = nullptr;
    QLabel* m_shiftStart = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_cashInHand = nullptr;
    QLabel* m_totalOrders = nullptr;
    QLabel* m_cashSales = nullptr;
    QLabel* m_totalSales = nullptr;
    QLabel* m_expected = nullptr;
    QLineEdit* m_countedCash = nullptr;
    QWidget* m_varianceRow = nullptr;
    QLabel* m_varianceLabel = nullptr;
    QLabel* m_varianceAmount = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_closeShift = nullptr;
};
