#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

class AppContext;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

// The top bar of the point of sale: the shop's logo and name, today's date, the shift and network
// badges, "Cash In / Out", "Start Shift", "Dashboard" (for users who may see it), the desk
// calculator and the profile menu with the shortcut guide and the logout. Ctrl+S and Ctrl+K reach
// it through the point-of-sale targets, and only while it is showing.
class PosHeader : public QWidget
{
    Q_OBJECT

public:
    explicit PosHeader(AppContext& context, QWidget* parent = nullptr);
    ~PosHeader() override;

    QCoro::Task<void> openShiftDialogShortcut();
    QCoro::Task<void> openCalculatorShortcut();
    QCoro::Task<void> openCashTransactions();
    void openDashboard();
    // Closes the current shift, signs out and shows the sign-in route, through the navigator.
    void logout();

    // The business name shown: the saved settings' company name, else the working copy's, else
    // "VARNEKPOS".
    static QString businessName(AppContext& context);
    static QString logoPathOf(AppContext& context);

    QLabel* logo() const { return m_logo; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* dateLabel() const { return m_date; }
    QLabel* shiftBadge() const { return m_shift; }
    QLabel* networkBadge() const { return m_network; }
    QPushButton* cashButton() const { return m_cash; }
    QPushButton* shiftButton() const { return m_startShift; }
    QPushButton* dashboardButton() const { return m_dashboard; }
    QToolButton* calculatorButton() const { return m_calculator; }
    QToolButton* profileButton() const { return m_profile; }
    QMenu* profileMenu() const { return m_menu; }
    // How many times the logo was asked for (a new path only).
    int logoFetches() const { return m_logoFetches; }

private:
    void refreshIdentity();
    void refreshShift();
    void refreshNetwork();
    void buildProfileMenu();
    QCoro::Task<void> loadLogo(QString path);
    QCoro::Task<void> loadUserInfo();

    AppContext& m_context;
    QString m_role = QStringLiteral("staff");
    QString m_userName = QStringLiteral("User");
    std::optional<QString> m_logoPath;
    quint64 m_logoSerial = 0;
    int m_logoFetches = 0;
    bool m_dialogOpen = false;

    QLabel* m_logo = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_shift = nullptr;
    QLabel* m_network = nullptr;
    QPushButton* m_cash = nullptr;
    QPushButton* m_startShift = nullptr;
    QPushButton* m_dashboard = nullptr;
    QToolButton* m_calculator = nullptr;
    QToolButton* m_profile = nullptr;
    QMenu* m_menu = nullptr;
};
