#pragma once

#include "gui/widgets/dimmed_dialog.h"

#include <qcoro/qcorotask.h>

class MarginPanel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ServiceModuleProvider;

// "Add New SIM": a SIM's name, number, load amount and sale price, with the margin shown while
// typing; the holder stores it with its load amount as balance. Checks, in order: a name, a load
// amount above 0, a sale price above 0 (each a warning that keeps what was typed).
class AddSimDialog : public DimmedDialog
{
    Q_OBJECT

public:
    AddSimDialog(QWidget* parent, ServiceModuleProvider& sims);

    // Opens the dialog and waits until it closes; the dialog is deleted after.
    static QCoro::Task<void> show(QWidget* parent, ServiceModuleProvider& sims);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* numberField() const { return m_number; }
    QLineEdit* loadField() const { return m_load; }
    QLineEdit* saleField() const { return m_sale; }
    MarginPanel* margin() const { return m_margin; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QToolButton* closeButton() const { return m_close; }

    QCoro::Task<void> save();

protected:
    void barrierClicked() override { reject(); }

private:
    ServiceModuleProvider& m_sims;
    bool m_saving = false;
    QToolButton* m_close = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_load = nullptr;
    QLineEdit* m_sale = nullptr;
    MarginPanel* m_margin = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};
