#pragma once

#include "gui/widgets/dimmed_dialog.h"

class QPushButton;
class QToolButton;

// The offer of a newer version. Optional: "Later", the red close icon and a click outside leave it
// (rejected). Mandatory: only "Update Now" closes it. "Update Now" accepts.
class UpdateOfferDialog : public DimmedDialog
{
    Q_OBJECT

public:
    UpdateOfferDialog(bool forceUpdate, QWidget* parent);

    bool isForced() const { return m_forceUpdate; }
    QPushButton* updateNowButton() const { return m_updateNow; }
    QPushButton* laterButton() const { return m_later; }       // null when mandatory
    QToolButton* closeButton() const { return m_closeButton; } // null when mandatory

public Q_SLOTS:
    void reject() override;

protected:
    void barrierClicked() override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_forceUpdate;
    QPushButton* m_updateNow = nullptr;
    QPushButton* m_later = nullptr;
    QToolButton* m_closeButton = nullptr;
};
