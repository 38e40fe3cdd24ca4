#pragma once

#include "core/models/sim.h"
#include "core/models/sim_package.h"
#include "gui/widgets/dimmed_dialog.h"

#include <QList>

#include <qcoro/qcorotask.h>

class MarginPanel;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class ServiceModuleProvider;

// "Edit Service": a SIM's name, number, load amount and sale price (stored by "Save Changes"; the
// balance is never touched) and the packages offered with it (added and deleted at once). Amounts
// show exactly, and a field left as it was keeps the stored value.
class EditServiceDialog : public DimmedDialog
{
    Q_OBJECT

public:
    // What the signed-in user may do with packages here.
    struct PackageRights
    {
        bool add = true;
        bool del = true;
    };

    EditServiceDialog(QWidget* parent, ServiceModuleProvider& sims, Sim sim, PackageRights rights);

    static QCoro::Task<void> show(QWidget* parent, ServiceModuleProvider& sims, Sim sim, PackageRights rights);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* numberField() const { return m_number; }
    QLineEdit* loadField() const { return m_load; }
    QLineEdit* saleField() const { return m_sale; }
    MarginPanel* margin() const { return m_margin; }
    QLineEdit* packageNameField() const { return m_packageName; }
    QLineEdit* packagePriceField() const { return m_packagePrice; }
    QPushButton* addPackageButton() const { return m_addPackage; }
    QLabel* countBadge() const { return m_count; }
    const QList<SimPackage>& shownPackages() const { return m_packages; }
    // The delete button of the shown package at `index`.
    QPushButton* deleteButton(int index) const;
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QToolButton* closeButton() const { return m_close; }

    QCoro::Task<void> save();
    QCoro::Task<void> addPackage();
    QCoro::Task<void> deletePackage(qint64 id);

protected:
    void barrierClicked() override { reject(); }

private:
    void refreshPackages();
    // The amount a field stands for: the stored one while its text is what the dialog showed.
    static double amountOf(const QLineEdit* field, const QString& shown, double stored);

    ServiceModuleProvider& m_sims;
    Sim m_sim;
    PackageRights m_rights;
    QString m_shownLoad;
    QString m_shownSale;
    bool m_saving = false;
    QList<SimPackage> m_packages;
    QList<QPushButton*> m_deleteButtons;

    QToolButton* m_close = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_load = nullptr;
    QLineEdit* m_sale = nullptr;
    MarginPanel* m_margin = nullptr;
    QLabel* m_count = nullptr;
    QLineEdit* m_packageName = nullptr;
    QLineEdit* m_packagePrice = nullptr;
    QPushButton* m_addPackage = nullptr;
    QWidget* m_packageBox = nullptr;
    QVBoxLayout* m_packageRows = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};
