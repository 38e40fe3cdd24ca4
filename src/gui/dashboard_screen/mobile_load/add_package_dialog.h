#pragma once

#include "gui/widgets/dimmed_dialog.h"

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ServiceModuleProvider;

// "Add Package": a named package with a price, linked to a SIM chosen from the holder's list.
// Checks, in order: a SIM, a name, a price typed, a price above 0 (each a warning that keeps what
// was typed).
class AddPackageDialog : public DimmedDialog
{
    Q_OBJECT

public:
    AddPackageDialog(QWidget* parent, ServiceModuleProvider& sims);

    static QCoro::Task<void> show(QWidget* parent, ServiceModuleProvider& sims);

    QComboBox* simBox() const { return m_simBox; }
    QLabel* linkNote() const { return m_linkNote; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* priceField() const { return m_price; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QToolButton* closeButton() const { return m_close; }

    QCoro::Task<void> save();

protected:
    void barrierClicked() override { reject(); }

private:
    ServiceModuleProvider& m_sims;
    QList<qint64> m_simIds;
    bool m_saving = false;
    QToolButton* m_close = nullptr;
    QComboBox* m_simBox = nullptr;
    QLabel* m_linkNote = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_price = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};
