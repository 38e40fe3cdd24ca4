/*
 * Turns the closing of a dialog into a value a coroutine can await. A relay object listens to the
 * dialog and emits `answered` once, and the coroutine resumes on that signal.
 */
#include "gui/widgets/awaited_dialog.h"

#include <QDialog>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <memory>

QCoro::Task<int> AwaitedDialog::open(QDialog* dialog)
{
    // The relay outlives the dialog: the answer arrives even when the dialog is deleted on close.
    std::unique_ptr<AwaitedDialog> relay(new AwaitedDialog);
    // Shared by both handlers: a dialog that finishes and is then deleted fires both signals, and
    // only the first may answer.
    auto done = std::make_shared<bool>(false);
    AwaitedDialog* sender = relay.get();
    connect(dialog, &QDialog::finished, sender, [sender, done](int result) {
        if (*done)
            return;
        *done = true;
        Q_EMIT sender->answered(result);
    });
    connect(dialog, &QObject::destroyed, sender, [sender, done] {
        if (*done)
            return;
        *done = true;
        Q_EMIT sender->answered(QDialog::Rejected);
    });

    auto answer = qCoro(sender, &AwaitedDialog::answered);
    dialog->open();
    const std::optional<int> result = co_await std::move(answer);
    co_return result.value_or(int(QDialog::Rejected));
}

QCoro::Task<int> AwaitedDialog::openOnce(QDialog* dialog)
{
    // Becomes null if the dialog is deleted during the wait. Deletion is deferred because the
    // coroutine may resume inside the dialog's own `finished` signal.
    QPointer<QDialog> kept(dialog);
    auto answering = open(dialog);
    const int result = co_await std::move(answering);
    if (kept)
        kept->deleteLater();
    co_return result;
}
