/*
 * Implements the update presenter with dialogs that are opened on demand, and gives access to the
 * ones currently open.
 */
#pragma once

#include "core/services/update_presenter.h"

#include <QObject>
#include <QPointer>

class DownloadingPopup;
class QWidget;
class UpdateOfferDialog;

// Shows the update service's dialogs over the application window.
class UpdateDialogs : public QObject, public UpdatePresenter
{
    Q_OBJECT

public:
    explicit UpdateDialogs(QWidget* window);

    QCoro::Task<bool> showUpdateDialog(bool forceUpdate) override;
    void showDownloadingPopup(UpdateProgress* progress) override;
    // Does nothing when no popup is open.
    void closeDownloadingPopup() override;

    // The open dialogs, if any.
    UpdateOfferDialog* offerDialog() const { return m_offer; }
    DownloadingPopup* downloadingPopup() const { return m_popup; }

private:
    QPointer<QWidget> m_window;
    // Both dialogs are deleted on closing, which resets these pointers to null.
    QPointer<UpdateOfferDialog> m_offer;
    QPointer<DownloadingPopup> m_popup;
};
