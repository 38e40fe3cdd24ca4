#pragma once

#include "core/models/digital_account.h"
#include "core/models/service_mode.h"
#include "core/models/sim.h"
#include "core/models/sim_package.h"
#include "gui/widgets/dimmed_dialog.h"

#include <QHash>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class DigitalBankingProvider;
class FormField;
class PosProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;
class ServiceModuleProvider;

// The cart line a service sale makes: what the cart shows and what checkout needs.
struct ServiceLine
{
    QString title;
    QString description;
    double amount = 0;
    std::optional<qint64> simId;
    std::optional<qint64> packageId;
    std::optional<qint64> accountId;
    std::optional<QString> digitalTxType;
    std::optional<double> fee;
    std::optional<QString> paymentMode;
    std::optional<QString> feePaymentMethod;
    std::optional<QString> customerPhone;

    bool operator==(const ServiceLine&) const = default;
};

// What the dialog offers, read once when it is built.
struct ServiceSaleInputs
{
    QList<Sim> sims;
    QHash<qint64, QList<SimPackage>> packagesBySim;
    QList<DigitalAccount> accounts;
    std::optional<qint64> initialSimId;
    std::optional<qint64> initialAccountId;
    std::optional<QString> initialTxType;
    std::optional<ServiceMode> mode;

    // The holders' lists, and for a mode the point of sale's preselection: the first SIM for the
    // two loads, the first (newest) account and the type for the two transfers, nothing otherwise.
    static ServiceSaleInputs fromHolders(const ServiceModuleProvider& sims, const DigitalBankingProvider& accounts,
                                         std::optional<ServiceMode> mode = std::nullopt);
};

// "Add Service / Transfer": turns one service (a load from a SIM, a digital cash-in or cash-out, or
// a fixed service) into one cart line. Its checks run in order and each refusal is an error toast
// that leaves the dialog open; a line that passes goes to `onAdd` once and the dialog closes. It
// changes no stored record. While it is open it holds the Enter slot, so Enter adds exactly as the
// button does (it has no default button); closing empties the slot.
class ServiceSaleDialog : public DimmedDialog
{
    Q_OBJECT

public:
    using OnAdd = std::function<void(const ServiceLine&)>;

    ServiceSaleDialog(QWidget* parent, ServiceSaleInputs inputs, OnAdd onAdd);
    ~ServiceSaleDialog() override;

    // Opens the dialog and waits until it closes; the dialog is deleted after.
    static QCoro::Task<void> show(QWidget* parent, ServiceSaleInputs inputs, OnAdd onAdd);
    // The point of sale's launcher: refuses with "Services are loading, please wait..." while
    // either holder loads; otherwise opens the dialog over the holders' lists with the mode's
    // preselection, and puts the line it makes into the cart with "Service added to cart".
    static QCoro::Task<void> openForCart(QWidget* parent, const ServiceModuleProvider& sims,
                                         const DigitalBankingProvider& accounts, PosProvider& pos,
                                         std::optional<ServiceMode> mode = std::nullopt);
    // Puts `line` into the cart as a service line.
    static void addToCart(PosProvider& pos, const ServiceLine& line);

    // The service names in the order the chips offer them.
    static const QStringList& serviceNames();

    QString selectedService() const { return m_service; }
    QString transactionType() const { return m_transactionType; }
    QString feePaymentMethod() const { return m_feePaymentMethod; }
    std::optional<qint64> selectedSimId() const;
    std::optional<qint64> selectedPackageId() const;
    std::optional<qint64> selectedAccountId() const;

    QPushButton* chip(const QString& service) const;
    QComboBox* simBox() const { return m_simBox; }
    QComboBox* packageBox() const { return m_packageBox; }
    QComboBox* accountBox() const { return m_accountBox; }
    QLineEdit* titleField() const { return m_title; }
    QLineEdit* descriptionField() const { return m_description; }
    QLineEdit* amountField() const { return m_amount; }
    QLineEdit* feeField() const { return m_fee; }
    QLineEdit* phoneField() const { return m_phone; }
    QPushButton* cashInButton() const { return m_cashIn; }
    QPushButton* cashOutButton() const { return m_cashOut; }
    QPushButton* feeCashButton() const { return m_feeCash; }
    QPushButton* feeAccountButton() const { return m_feeAccount; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* cancelButton() const { return m_cancel; }
    QToolButton* closeButton() const { return m_close; }

    // Chooses a service as its chip does.
    void selectService(const QString& service);
    // The add of "Add to Cart" and Enter.
    void addService();

protected:
    void barrierClicked() override { reject(); }
    void done(int result) override;
    // Leaves Enter to the application's key map, which runs the Enter slot this dialog holds.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildForms(QWidget* body);
    void fillPackages();
    void chooseSim(int index);
    void choosePackage(int index);
    void setTransactionType(const QString& type);
    void setFeePaymentMethod(const QString& method);
    void showForm();
    std::optional<ServiceLine> line();

    ServiceSaleInputs m_inputs;
    OnAdd m_onAdd;
    bool m_added = false;
    QString m_service;
    QString m_transactionType = QStringLiteral("Cash Out");
    QString m_feePaymentMethod = QStringLiteral("Cash");
    // Set while the drop-downs are refilled, so refilling is not taken for a choice.
    bool m_filling = false;

    QToolButton* m_close = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    QList<QPushButton*> m_chips;
    QWidget* m_empty = nullptr;
    QWidget* m_loadRow = nullptr;
    QWidget* m_transferRow = nullptr;
    QWidget* m_feeRow = nullptr;
    QWidget* m_phoneRow = nullptr;
    QWidget* m_descriptionRow = nullptr;
    FormField* m_titleBox = nullptr;
    FormField* m_amountBox = nullptr;
    QLabel* m_note = nullptr;
    QComboBox* m_simBox = nullptr;
    QComboBox* m_packageBox = nullptr;
    QComboBox* m_accountBox = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_description = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_fee = nullptr;
    QLineEdit* m_phone = nullptr;
    QPushButton* m_cashIn = nullptr;
    QPushButton* m_cashOut = nullptr;
    QPushButton* m_feeCash = nullptr;
    QPushButton* m_feeAccount = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_add = nullptr;
};
