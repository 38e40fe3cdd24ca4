#pragma once

#include "core/models/digital_account.h"
#include "core/models/sim.h"
#include "gui/shell/route_names.h"

#include <QList>
#include <QSet>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AppContext;
class DigitalBankingProvider;
class ManagementFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ServiceModuleProvider;
class UserProvider;

// The mobile-load business at the counter: the shop's SIMs (each row opens a strip of its
// packages) and its digital accounts, on two tabs, with the dialogs that add and edit them and
// deletes after a confirmation. Every change needs its right on the cash-register module; a button
// without it only warns. SIMs and accounts number in tens, so the rows are plain widgets.
class MobileLoadScreen : public QWidget
{
    Q_OBJECT

public:
    static QString routeName() { return QString::fromUtf8(routeNames::mobileLoad); }

    explicit MobileLoadScreen(AppContext& context, QWidget* parent = nullptr);

    // "Rs. " and the amount with no decimals (Load, Margin, Sale Price, an account's balance).
    static QString rupees(double amount);
    // A SIM's balance: no decimals, no currency.
    static QString plainAmount(double amount);

    int tab() const { return m_tab; }
    void selectTab(int tab);
    QPushButton* tabButton(int tab) const { return m_tabs.at(tab); }
    QPushButton* addPackageButton() const { return m_addPackage; }
    QPushButton* addSimButton() const { return m_addSim; }
    QPushButton* addAccountButton() const { return m_addAccount; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* breadcrumbLabel() const { return m_breadcrumb; }
    QWidget* card() const { return m_card; }
    // The row of the SIM or account with that local id, or nullptr.
    QWidget* simRow(qint64 id) const;
    QWidget* accountRow(qint64 id) const;
    // The text of a cell ("cell_Load", …) in a row.
    static QString cellText(const QWidget* row, const QString& column);
    // Opens or closes the package strip of a SIM's row, as a click on the row does.
    void toggleSim(qint64 id);

    QCoro::Task<void> loadData();
    QCoro::Task<void> confirmDeleteSim(Sim sim);
    QCoro::Task<void> confirmDeleteAccount(DigitalAccount account);
    QCoro::Task<void> openAccountDialog(std::optional<DigitalAccount> account);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the user may `action` (add, edit, delete) on this screen; otherwise warns with
    // "You don't have permission to <action> <what>.".
    bool allowed(const QString& action, const QString& what) const;
    void refresh();
    void fillSims(QVBoxLayout* layout);
    void fillAccounts(QVBoxLayout* layout);
    QWidget* headerRow(const QStringList& titles) const;
    QWidget* simRowFor(const Sim& sim);
    QWidget* accountRowFor(const DigitalAccount& account);

    AppContext& m_context;
    UserProvider& m_users;
    ServiceModuleProvider& m_sims;
    DigitalBankingProvider& m_accounts;
    int m_tab = 0;
    QSet<qint64> m_expanded;

    ManagementFrame* m_frame = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_breadcrumb = nullptr;
    QList<QPushButton*> m_tabs;
    QPushButton* m_addPackage = nullptr;
    QPushButton* m_addSim = nullptr;
    QPushButton* m_addAccount = nullptr;
    QWidget* m_card = nullptr;
    QVBoxLayout* m_cardLayout = nullptr;
};
