#include "shell/update_dialogs.h"

#include "shell/downloading_popup.h"
#include "shell/update_offer_dialog.h"

#include <qcoro/qcorosignal.h>

#include <memory>

UpdateDialogs::UpdateDialogs(QWidget* window) : m_window(window) {}

QCoro::Task<bool> UpdateDialogs::showUpdateDialog(bool forceUpdate)
{
    auto* dialog = new UpdateOfferDialog(forceUpdate, m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_offer = dialog;
    // One answer per dialog; a dialog that disappears unanswered (its window closed) counts as left.
    auto answered = std::make_shared<bool>(false);
    connect(dialog, &QDialog::finished, this, [this, answered](int result) {
        *answered = true;
        Q_EMIT offerAnswered(result == QDialog::Accepted);
    });
    connect(dialog, &QObject::destroyed, this, [this, answered] {
        if (!*answered)
            Q_EMIT offerAnswered(false);
    });

    auto answer = qCoro(this, &UpdateDialogs::offerAnswered);
    dialog->open();
    const std::optional<bool> accepted = co_await std::move(answer);
    co_return accepted.value_or(false);
}

void UpdateDialogs::showDownloadingPopup(UpdateProgress* progress)
{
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
