/*
 * Opens the update offer and the download popup over one window: the offer is awaited for a yes or
 * no, the popup is shown without waiting.
 */
#include "gui/shell/update_dialogs.h"

#include "gui/shell/downloading_popup.h"
#include "gui/shell/update_offer_dialog.h"
#include "gui/widgets/awaited_dialog.h"

UpdateDialogs::UpdateDialogs(QWidget* window) : m_window(window) {}

QCoro::Task<bool> UpdateDialogs::showUpdateDialog(bool forceUpdate)
{
    auto* dialog = new UpdateOfferDialog(forceUpdate, m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_offer = dialog;
    auto answer = AwaitedDialog::open(dialog);
    // Any result other than Accepted, such as the one Later gives, becomes false.
    co_return co_await std::move(answer) == QDialog::Accepted;
}

void UpdateDialogs::showDownloadingPopup(UpdateProgress* progress)
{
    // m_popup tracks a single popup, so an earlier one is dismissed before being replaced.
    closeDownloadingPopup();
    auto* popup = new DownloadingPopup(progress, m_window);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    m_popup = popup;
    popup->open();
}

void UpdateDialogs::closeDownloadingPopup()
{
    if (m_popup)
        m_popup->dismiss();
}
