#pragma once

#include "gui/widgets/dimmed_dialog.h"

#include <qcoro/qcorotask.h>

class QPushButton;

// The question before a delete: a title, a line of text, "Cancel" and a red bold "Delete". Only
// "Delete" answers yes; "Cancel", Escape, a click on the barrier or a closed window answer no.
class ConfirmDialog : public DimmedDialog
{
    Q_OBJECT

public:
    ConfirmDialog(QWidget* parent, const QString& title, const QString& text,
                  const QString& confirmText = QStringLiteral("Delete"));

    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }

    // Opens the dialog (window-modal, never a nested loop), answers whether the user confirmed, and
    // deletes the dialog.
    static QCoro::Task<bool> ask(QWidget* parent, const QString& title, const QString& text,
                                 const QString& confirmText = QStringLiteral("Delete"));

protected:
    void barrierClicked() override { reject(); }

private:
    QPushButton* m_cancel;
    QPushButton* m_confirm;
};
